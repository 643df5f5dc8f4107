// The map program's arguments and every text it prints.
#include "map_cli.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "arguments.h"
#include "puzzle_options.h"
#include "statement_map.h"
#include "statement_words.h"
#include "unbounded_run.h"
#include "verdict.h"

namespace {

// The largest sum of the puzzle without a bound when none is given: the
// published table of its solutions goes that far.
constexpr int kUnboundedLimit = 50000;

// The modes of the command line: the map, or the puzzle without a bound.
constexpr unsigned kMapMode = 1;
constexpr unsigned kStableMode = 2;
constexpr unsigned kCountsMode = 4;
constexpr unsigned kUnboundedModes = kStableMode | kCountsMode;
constexpr unsigned kAllModes = kMapMode | kUnboundedModes;

enum MapOption {
  kCsv,
  kStable,
  kCounts,
  kSummary,
  kResume,
  kOutput,
  kEach,
  kLowest,
  kEqual,
  kThreads,
  kHelp,
  kEnd
};
enum DialogueOption { kDialogue = kEnd + 1, kDialogueFile };

// The largest limit of the map of a dialogue, and the limit when none is given: every bound is
// said afresh over all its pairs.
constexpr int kDialogueMapLimit = 3000;
constexpr int kDialogueMapDefault = 300;

// The help's limits, as the refusals tell them: the console's map, then any other statement's.
constexpr Statement kConsole{};
constexpr auto kLimitHelp = static_text<400>(
    "el mayor SM del mapa, de ", kConsole.smallest_bound(), " a ", kConsole.largest_map_limit(),
    " (si falta, ", kMapDefaultLimit,
    ");\n"
    "con --cada, --menor 3 o --iguales, del primero en que el\n"
    "enunciado admite un par a ",
    Statement{2, true, BoundKind::kEach}.largest_map_limit(), " (si falta, ", kMapDefaultLimit,
    ");\n"
    "con --estables o --cuentas, la mayor suma (si falta, ",
    kUnboundedLimit, ")");

// What the map does, from its first bound on.
constexpr auto kAbout = static_text<600>(
    "Recorre todos los valores maximos SM de la suma, desde ", kConsole.smallest_bound(),
    " hasta LIMITE, y dice\n"
    "para cuales de ellos es solucion cada par: el primer SM en que lo es y el\n"
    "ultimo, aunque pase de LIMITE, o que lo es para siempre; los tramos de SM en\n"
    "que la solucion no existe, es unica o es multiple, y cuantas soluciones hay\n"
    "con SM = LIMITE. Con --cada, --menor o --iguales, el mapa es el de ese\n"
    "enunciado (con --cada, de cada M, el maximo de cada numero, hasta LIMITE),\n"
    "desde el primer SM o M en que admite un par; con --dialogo no mira pasado\n"
    "LIMITE.\n");

const FormEntry kForms[] = {
    {kMapMode, "[LIMITE]"},
    {kStableMode, "[LIMITE]"},
    {kCountsMode, "[LIMITE]"},
};

const OperandEntry kOperands[] = {
    {"LIMITE", kLimitHelp.text},
};

const OptionEntry kOptions[] = {
    {kCsv, "--csv", nullptr, nullptr, nullptr, kAllModes, 0,
     "solo los pares, en CSV: x,y,suma,producto,desde,hasta,ultimo\n"
     "(hasta queda vacio si el par sigue siendo solucion en LIMITE;\n"
     "ultimo es el ultimo SM en que lo es, aunque pase de LIMITE,\n"
     "o \"siempre\" si lo es para todo SM desde el primero); con\n"
     "--cada, --menor 3 o --iguales, una fila por cada tramo de SM o M\n"
     "en que el par es solucion; con --dialogo, ultimo no pasa de\n"
     "LIMITE: es LIMITE si el par aun lo es en LIMITE, aunque pueda\n"
     "seguir siendolo despues",
     OptionRole::kOrdinary},
    {kStable, "--estables", nullptr, nullptr, nullptr, kStableMode, kStableMode,
     "el problema sin limite: las soluciones estables, las que son\n"
     "solucion para todo SM desde uno en adelante, con suma hasta\n"
     "LIMITE (en CSV: x,y,suma,producto)",
     OptionRole::kOrdinary},
    {kCounts, "--cuentas", nullptr, nullptr, nullptr, kCountsMode, kCountsMode,
     "el problema sin limite: cada suma hasta LIMITE que cumple la\n"
     "condicion 1, con cuantas de sus descomposiciones cumplen la\n"
     "condicion 2 (en CSV: suma,descomposiciones)",
     OptionRole::kOrdinary},
    {kSummary, "--resumen", nullptr, nullptr, nullptr, kCountsMode, 0,
     "con --cuentas, en lugar de cada suma, cuantas sumas de cada\n"
     "decada (1-9, 10-99, ...) dejan a S con 0, 1, 2, ...\n"
     "descomposiciones (en CSV: desde,hasta,descomposiciones,sumas)",
     OptionRole::kOrdinary},
    {kResume, "--continuar", nullptr, "ARCHIVO",
     "falta el archivo de continuacion tras --continuar", kUnboundedModes, 0,
     "con --estables o --cuentas, guarda lo hecho en ARCHIVO cada\n"
     "poco, y lo hallado en ARCHIVO.elementos; si ARCHIVO ya existe,\n"
     "de una ejecucion interrumpida con los mismos argumentos,\n"
     "escribe de nuevo toda la salida que guarda y sigue desde donde\n"
     "se quedo: la salida es la misma que la de una ejecucion sin\n"
     "interrupciones; otra ejecucion no puede usar ARCHIVO a la vez",
     OptionRole::kOrdinary},
    {kOutput, "--salida", nullptr, "ARCHIVO", "falta el archivo de salida tras --salida",
     kUnboundedModes, 0,
     "con --estables o --cuentas, escribe la salida en ARCHIVO (lo\n"
     "crea, o lo vacia si ya existe) y no en la salida estandar; con\n"
     "mpirun, el proceso 0 la escribe sin pasar por mpirun, y un error\n"
     "al escribirla detiene la obra como sin mpirun",
     OptionRole::kOrdinary},
    dialogue_entry(kDialogue, kMapMode,
                   "el mapa de otro dialogo que el de siempre (docs/dialogues.md):\n"
                   "para cada SM, los pares que quedan tras el; admite --menor 1, y\n"
                   "LIMITE llega a 3000 (si falta, 300)"),
    dialogue_file_entry(kDialogueFile, kMapMode),
    each_entry(kEach, kMapMode),
    lowest_entry(kLowest, kAllModes),
    equal_entry(kEqual, kAllModes),
    threads_entry(kThreads, kAllModes,
                  "cuantos hilos trabajan a la vez, de 1 a 1024 (si falta, uno por\n"
                  "procesador que el programa puede usar); con menos memoria de la\n"
                  "que piden, arrancan los que caben"),
    help_entry(kHelp, kAllModes),
    end_of_options_entry(kEnd, kAllModes,
                         "fin de las opciones: lo que sigue es LIMITE, nunca una opcion"),
};

const CommandLine kCommandLine = {
    "sumprod-mapa", kMapMode, kForms, kAbout.text, kOperands, kOptions,
};

// "1 solucion", "2 soluciones".
std::string count_of_solutions(int n) {
  return std::to_string(n) + (n == 1 ? " solucion" : " soluciones");
}

// Where a pair's stretch of bounds ends, for both maps: to, the last bound of the stretch up to
// the limit; lasting, whether it still holds at the limit; last, its last bound even past the
// limit. A map that does not look past its limit (a dialogue's) says so for a lasting stretch.
struct StretchEnd {
  std::int64_t to = 0;
  bool lasting = false;
  LifeEnd last;
  bool looks_past = true;
};

// The end of the pair's line: "para siempre", or the stretch's last bound.
void print_end(Output& out, const char* name, const StretchEnd& end) {
  if (end.lasting && !end.looks_past) {
    out << "\thasta " << name << " = " << end.to << " (el limite)\n";
  } else if (end.lasting && end.last.is_forever()) {
    out << "\tpara siempre\n";
  } else if (end.lasting && end.last.is_far()) {
    out << "\thasta un " << name << " de al menos " << end.last.last() << " (pasado el limite)\n";
  } else if (end.lasting) {
    out << "\thasta " << name << " = " << end.last.last() << " (pasado el limite)\n";
  } else {
    out << "\thasta " << name << " = " << end.to << "\n";
  }
}

// The end of the pair's CSV row: hasta, left empty while the stretch still holds at the limit,
// and ultimo, "siempre" for a stretch that never ends (the limit itself for a map that does not
// look past it).
void print_csv_end(Output& out, const StretchEnd& end) {
  if (!end.lasting) out << end.to;
  out << ",";
  if (!end.looks_past) {
    out << end.to;
  } else if (end.last.is_forever()) {
    out << "siempre";
  } else if (end.last.is_far()) {
    out << ">" << end.last.last();
  } else {
    out << end.last.last();
  }
  out << "\n";
}

// Prints the life's line: the pair, its sum and product, and its bounds, the last one even when it
// lies past the limit; name is the bound's ("SM", "M").
void print_life(Output& out, const char* name, const StatementLife& life, bool looks_past) {
  const StatementPair& p = life.pair;
  out << "x= " << p.x << "\ty= " << p.y << "\tw= " << p.x + p.y << "\tv= " << p.x * p.y
      << "\tdesde " << name << " = " << life.from;
  print_end(out, name, StretchEnd{life.to, life.lasting, life.last, looks_past});
}

// Prints the life's CSV row.
void print_csv_life(Output& out, const StatementLife& life, bool looks_past) {
  const StatementPair& p = life.pair;
  out << p.x << "," << p.y << "," << p.x + p.y << "," << p.x * p.y << "," << life.from << ",";
  print_csv_end(out, StretchEnd{life.to, life.lasting, life.last, looks_past});
}

// Prints the verdict for every stretch of bounds with the same verdict, and
// the number of solutions at the limit; name is the bound's ("SM", "M").
void print_verdicts(Output& out, const std::vector<StatementStretch>& counts, std::int64_t limit,
                    const char* name) {
  out << "\nTramos de " << name << ":\n";
  for (std::size_t k = 0; k < counts.size();) {
    // Neighbouring stretches of 2, 3, ... solutions share the verdict.
    const std::int64_t from = counts[k].from;
    int fewest = counts[k].solutions;
    int most = fewest;
    std::size_t end = k + 1;
    while (fewest > 1 && end < counts.size() && counts[end].solutions > 1) {
      fewest = std::min(fewest, counts[end].solutions);
      most = std::max(most, counts[end].solutions);
      ++end;
    }
    out << "De " << name << " = " << from << " a " << name << " = " << counts[end - 1].to
        << " la solucion " << verdict_words(most);
    if (most > 1 && fewest == most) {
      out << " (" << count_of_solutions(most).c_str() << ")";
    } else if (most > 1) {
      out << " (de " << fewest << " a " << count_of_solutions(most).c_str() << ")";
    }
    out << ".\n";
    k = end;
  }
  const int at_limit = counts.empty() ? 0 : counts.back().solutions;
  out << "\nCon " << name << " = " << limit << " hay " << count_of_solutions(at_limit).c_str()
      << ".\n";
}

// The map of every bound under the statement, or after a dialogue: each stretch of bounds at which
// a pair is the solution, as soon as the map knows it, and the stretches of verdicts.
bool print_statement_map(const MapOptions& options, Output& out, const MapProgress& progress,
                         const std::function<bool()>& reader_gone) {
  const Statement statement = options.statement();
  const char* name = bound_name(statement);
  if (options.csv) {
    out << "x,y,suma,producto,desde,hasta,ultimo\n";
  } else {
    out << "Mapa de las soluciones para cada " << name << " desde " << statement.smallest_bound()
        << " hasta " << options.limit;
    // The console program's statement goes without saying.
    if (!statement.is_console() || options.has_dialogue) {
      out << ": " << statement_words(statement).c_str();
    }
    out << ".\n";
    if (options.has_dialogue) {
      out << "Dialogo: " << options.dialogue.text().c_str()
          << " (solucion es cada par que queda tras el).\n";
    }
    out << "\nPares que son solucion para algun " << name << ", en orden de su suma:\n";
  }
  if (!out.flush()) return false;
  // Thrown from the map's hooks, to end it at once.
  struct ReaderGone {};
  struct WriteFailed {};
  const auto show = [&](double share) {
    if (reader_gone && reader_gone()) throw ReaderGone();
    if (progress.show) progress.show(share);
  };
  // A dialogue's map does not look past its limit.
  const bool looks_past = !options.has_dialogue;
  const auto print = [&](const std::vector<StatementLife>& lives) {
    for (const StatementLife& life : lives) {
      if (options.csv) {
        print_csv_life(out, life, looks_past);
      } else {
        print_life(out, name, life, looks_past);
      }
    }
    if (progress.hide) progress.hide();
    // Each pair goes out as soon as it is settled, and a failed write ends the map.
    if (!out.flush()) throw WriteFailed();
  };
  StatementMap map;
  try {
    if (options.has_dialogue) {
      map = dialogue::dialogue_map(statement, options.limit, options.dialogue, show);
      print(map.lives);
    } else {
      map = statement_map(statement, options.limit, show, options.threads, print);
    }
  } catch (const ReaderGone&) {
    out.stop_for(EPIPE);
    return false;
  } catch (const WriteFailed&) {
    return false;
  }
  if (progress.hide) progress.hide();
  if (!options.csv) {
    if (map.lives.empty()) out << "(ninguno)\n";
    print_verdicts(out, map.stretches, options.limit, name);
  }
  return out.flush();
}

}  // namespace

const char* map_usage() {
  static const std::string usage = usage_text(kCommandLine);
  return usage.c_str();
}

bool parse_map_arguments(int argc, const char* const* argv, MapOptions& options,
                         std::string& error) {
  // The limit is read whole first and checked once the statement is known, since the options
  // that choose it may follow it.
  bool limit_given = false;
  std::string limit_text;
  bool limit_in_range = false;
  std::int64_t limit = 0;
  const ArgumentReaders readers = {
      [&options](int id, const char* value, std::string& why) {
        if (id == kDialogue || id == kDialogueFile) {
          if (options.has_dialogue) {
            why = "--dialogo y --dialogo-archivo no van juntas";
            return false;
          }
          options.has_dialogue = true;
          if (id == kDialogue) return dialogue::parse(value, options.dialogue, why);
          if (dialogue::parse_file(value, options.dialogue, why)) return true;
          if (why == dialogue::kUnreadable) why += " '" + shown_argument(value) + "'";
          return false;
        }
        if (id == kLowest && std::string(value) == "1") {
          options.lowest = 1;
          return true;
        }
        switch (id) {
          case kCsv:
            options.csv = true;
            break;
          case kStable:
            options.stable = true;
            break;
          case kCounts:
            options.counts = true;
            break;
          case kEqual:
            options.equal = true;
            break;
          case kSummary:
            options.summary = true;
            break;
          case kResume:
            if (*value == '\0') {
              why = "falta el archivo de continuacion tras --continuar";
              return false;
            }
            options.resume = value;
            break;
          case kOutput:
            if (*value == '\0') {
              why = "falta el archivo de salida tras --salida";
              return false;
            }
            options.output = value;
            break;
          case kEach:
            options.each = true;
            break;
          case kLowest:
            return read_lowest(value, options.lowest, why);
          case kThreads:
            return read_threads(value, options.threads, why);
          default:
            break;
        }
        return true;
      },
      [&](const std::string& argument, std::string& why) {
        if (!read_integer(argument.c_str(), limit_in_range, limit)) {
          why = "el limite '" + shown_argument(argument) + "' no es un numero entero";
          return false;
        }
        if (limit_given) {
          why = "sobra el argumento '" + shown_argument(argument) + "': solo se admite un limite";
          return false;
        }
        limit_text = argument;
        limit_given = true;
        return true;
      },
  };
  unsigned mode = kMapMode;
  if (!read_command_line(kCommandLine, argc, argv, readers, options.help, mode, error)) {
    return false;
  }
  const Statement statement = options.statement();
  if (options.lowest == 1 && !options.has_dialogue) {
    error = "--menor 1 solo vale con --dialogo: los demas mapas piden numeros desde 2";
    return false;
  }
  const bool other_map = mode == kMapMode && (!statement.is_console() || options.has_dialogue);
  if (!limit_given) {
    if ((mode & kUnboundedModes) != 0) options.limit = kUnboundedLimit;
    if (options.has_dialogue && other_map) options.limit = kDialogueMapDefault;
    return true;
  }
  // The puzzle without a bound takes the console's range of sums.
  const std::int64_t least = mode == kMapMode ? statement.smallest_bound() : bounds::kSmallestBound;
  const std::int64_t most = mode != kMapMode       ? bounds::kLargestBound
                            : options.has_dialogue ? kDialogueMapLimit
                                                   : statement.largest_map_limit();
  if (!limit_in_range || limit < least || limit > most) {
    const std::string shown = shown_argument(limit_text);
    error = "el limite debe estar entre " + std::to_string(least) + " y " + std::to_string(most) +
            (options.has_dialogue ? " con un dialogo"
             : other_map          ? " con este enunciado"
                                  : "") +
            ", no " + shown;
    // A number cut short says how long it was.
    if (shown != limit_text) {
      const bool sign = limit_text[0] == '+' || limit_text[0] == '-';
      const std::size_t digits = limit_text.size() - (sign ? 1 : 0);
      error += " (" + std::to_string(digits) + " cifras)";
    }
    return false;
  }
  options.limit = static_cast<int>(limit);
  return true;
}

std::string map_progress_text(double share, int columns, double seconds_left) {
  // Anything but a share from 0 to 1 (NaN too) shows as its nearest end.
  const double clamped = share >= 0.0 ? (share <= 1.0 ? share : 1.0) : 0.0;
  char text[96];
  const int length = std::snprintf(text, sizeof text, "sumprod-mapa: %3d%% de la obra",
                                   static_cast<int>(clamped * 100));
  if (seconds_left >= 0 && seconds_left < 1e15) {
    // In the unit that keeps the number short, rounded up: "quedan unos 0 s" says nothing.
    const double unit = seconds_left < 90          ? 1
                        : seconds_left < 90 * 60   ? 60
                        : seconds_left < 48 * 3600 ? 3600
                                                   : 86400;
    const char* name = unit == 1 ? "s" : unit == 60 ? "min" : unit == 3600 ? "h" : "dias";
    const auto amount = static_cast<long long>(std::ceil(seconds_left / unit));
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                  ", quedan unos %lld %s", amount, name);
  }
  // The last column stays free: a character there makes some terminals wrap the line.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  return std::string(text).substr(0, room);
}

bool print_map(const MapOptions& options, Output& out, const MapProgress& progress,
               const std::function<bool()>& reader_gone) {
  if (options.stable || options.counts) {
    std::string error;
    UnboundedHooks hooks;
    hooks.progress = progress;
    hooks.threads = options.threads;
    return print_unbounded(options, out, hooks, error) == UnboundedEnd::done;
  }
  return print_statement_map(options, out, progress, reader_gone);
}
