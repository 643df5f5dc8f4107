// The explaining program's arguments and usage, and the explanation written line after line.
#include "explain_cli.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "dialogue_explanation.h"
#include "explanation.h"
#include "puzzle_options.h"
#include "statement_words.h"

namespace {

// The modes of the command line: a verdict at one bound, or a pair's life on the map.
constexpr unsigned kQuestionMode = 1;
constexpr unsigned kLifeMode = 2;
// Each mode is a bit, so an entry can belong to both: 1 | 2 = 3.
constexpr unsigned kAllModes = kQuestionMode | kLifeMode;

enum ExplainOption { kFull, kLife, kEach, kLowest, kEqual, kThreads, kHelp, kEnd };
// Numbering goes on after kEnd, which keeps the ids of both enums distinct in the one option
// table: kEnd is 7, kDialogue 8, kDialogueFile 9.
enum DialogueOption { kDialogue = kEnd + 1, kDialogueFile };

const FormEntry kForms[] = {
    {kQuestionMode, "SM X Y"},
    {kQuestionMode, "SM W"},
    {kLifeMode, "X Y [LIMITE]"},
};

// The help's bounds, as the refusals tell them: the console's, then any other statement's.
constexpr Statement kConsole{};
// The limits come from the Statement itself, so the help follows when they change. kOperands below
// takes its text from these constants, which therefore stay at namespace scope and live as long as
// the table.
constexpr auto kBoundHelp = static_text<200>(
    "el valor maximo de la suma, de ", kConsole.smallest_bound(), " a ",
    kConsole.largest_explained_bound(),
    "; con --cada,\n--menor 3 o --iguales, del primero en que el enunciado admite\nun par a ",
    Statement{2, true, BoundKind::kEach}.largest_explained_bound());
constexpr auto kPairHelp = static_text<200>("un par con ", kConsole.lowest,
                                            " <= X < Y y X + Y < SM; con --cada, --menor 3 o\n"
                                            "--iguales, uno que admita el enunciado");
constexpr auto kSumHelp = static_text<200>("una suma con ", kConsole.smallest_sum(),
                                           " <= W < SM; con --cada, --menor 3 o --iguales,\n"
                                           "una con alguna descomposicion que admita el enunciado");
constexpr auto kLifeHelp = static_text<200>(
    "la vida del par X, Y en el mapa de todos los SM (o M, con\n--cada) hasta LIMITE (si falta, ",
    kConsole.largest_map_limit(),
    "): desde que SM\nes la solucion y por que, y por que deja de serlo tras el\nultimo");

const OperandEntry kOperands[] = {
    {"SM", kBoundHelp.text},
    {"X Y", kPairHelp.text},
    {"W", kSumHelp.text},
};

const OptionEntry kOptions[] = {
    {kFull, "--todo", nullptr, nullptr, nullptr, kQuestionMode, 0,
     "escribe cada linea de cada lista; sin ella, una lista de mas\n"
     "de 100 lineas muestra las primeras y cuenta las demas",
     OptionRole::kOrdinary},
    {kLife, "--vida", nullptr, nullptr, nullptr, kLifeMode, kLifeMode, kLifeHelp.text,
     OptionRole::kOrdinary},
    dialogue_entry(kDialogue, kQuestionMode,
                   "otro dialogo que el de siempre: anuncios separados por ';', como\n"
                   "\"P no sabe; S sabe que P no sabe; P sabe\" o \"3 veces (P no sabe;\n"
                   "S no sabe)\" (docs/dialogues.md); escribe los pares que quedan\n"
                   "con SM, o que anuncio quita el par X, Y y por que; admite\n"
                   "--menor 1 y con --cada M hasta 10000, sin ella SM hasta 20000"),
    dialogue_file_entry(kDialogueFile, kQuestionMode),
    each_entry(kEach, kAllModes),
    lowest_entry(kLowest, kAllModes),
    equal_entry(kEqual, kAllModes),
    threads_entry(kThreads, kAllModes,
                  "cuantos hilos trabajan a la vez, de 1 a 1024 (si falta, uno por\n"
                  "procesador que el programa puede usar); hoy cada explicacion\n"
                  "cabe en uno solo"),
    help_entry(kHelp, kAllModes),
    end_of_options_entry(kEnd, kAllModes, "fin de las opciones: lo que sigue son numeros"),
};

const CommandLine kCommandLine = {
    "sumprod-explica",
    kQuestionMode,
    kForms,
    "Explica por que el par X, Y es o no es la solucion con el valor maximo SM de la\n"
    "suma, y si no lo es, la primera condicion que no cumple y por que; o por que la\n"
    "suma W cumple o no las condiciones 1 y 3. Cada paso da sus testigos: pares de\n"
    "factores, sumas menores o no que SM, descomposiciones en dos primos. Cada suma\n"
    "de la que un paso dice que cumple la condicion 1 lleva la orden que la explica.\n"
    "Con --cada, --menor o --iguales, el enunciado es otro (con --cada, SM es M, el\n"
    "maximo de cada numero).\n",
    kOperands,
    kOptions,
};

// Thrown from inside an explanation once the output has stopped, to end it at once.
struct Stopped {};

// The question the options ask at their bound (they hold a sum with b = 0).
explain::Question question(const ExplainOptions& options) {
  // A sum is marked by b = 0, so 100 17 asks about the sum 17 and 100 4 13 about the pair 4, 13. A
  // typed pair with Y = 0 must be refused before it gets here, or it would be explained as a sum.
  return options.b == 0 ? explain::Question::sum(options.a)
                        : explain::Question::pair(options.a, options.b);
}

// Reads the dialogue given on the command line, or the file that holds it.
bool read_dialogue(bool from_file, const char* value, ExplainOptions& options, std::string& why) {
  // has_dialogue is set before the text is parsed, so a second dialogue that reaches this reader
  // is refused whichever of the two options brings it.
  if (options.has_dialogue) {
    why = "--dialogo y --dialogo-archivo no van juntas";
    return false;
  }
  options.has_dialogue = true;
  if (!from_file) return dialogue::parse(value, options.dialogue, why);
  if (dialogue::parse_file(value, options.dialogue, why)) return true;
  // Only the unreadable file needs its name added; other errors keep the words parse_file gave
  // them.
  if (why == dialogue::kUnreadable) why += " '" + shown_argument(value) + "'";
  return false;
}

// With a dialogue, SM alone or SM X Y.
bool dialogue_question(const std::vector<std::int64_t>& numbers, ExplainOptions& options,
                       std::string& error) {
  // Two numbers would be an X without its Y. More than three cannot arrive, because the operand
  // reader stops at the fourth.
  if (numbers.size() != 1 && numbers.size() != 3) {
    error = numbers.empty() ? "falta SM tras el dialogo (sumprod-explica --help explica el uso)"
                            : "con --dialogo, tras SM va un par X Y o nada";
    return false;
  }
  options.bound = numbers[0];
  options.a = numbers.size() == 3 ? numbers[1] : 0;
  options.b = numbers.size() == 3 ? numbers[2] : 0;
  // Whether a pair was typed is passed apart from its values: with 100 5 0, b is 0 just as when SM
  // stands alone.
  error = dialogue_question_error(options.statement(), options.bound, numbers.size() == 3,
                                  options.a, options.b);
  return error.empty();
}

}  // namespace

const char* explain_usage() {
  // Built on the first call and kept until the program ends, so the pointer returned stays valid
  // for the caller.
  static const std::string usage = usage_text(kCommandLine);
  return usage.c_str();
}

// Works in two passes. The readers first set the flags and gather the numbers in order; only then
// are the numbers given a meaning, since 4 13 100 is SM X Y or X Y LIMITE depending on --vida,
// which may come after them. False leaves the reason in error.
bool parse_explain_arguments(int argc, const char* const* argv, ExplainOptions& options,
                             std::string& error) {
  std::vector<std::int64_t> numbers;
  const ArgumentReaders readers = {
      [&options](int id, const char* value, std::string& why) {
        if (id == kDialogue || id == kDialogueFile)
          return read_dialogue(id == kDialogueFile, value, options, why);
        // 1 is taken for now, because --dialogo may still follow; the test after the whole line is
        // read settles it. The id is compared first, so value is read only for an option that
        // carries one.
        if (id == kLowest && std::string(value) == "1") {
          options.lowest = 1;
          return true;
        }
        if (id == kFull) options.full = true;
        if (id == kLife) options.life = true;
        if (id == kEach) options.each = true;
        if (id == kEqual) options.equal = true;
        if (id == kThreads) return read_threads(value, options.threads, why);
        // Options that only set a flag end here with true; --menor alone goes on to read_lowest.
        return id != kLowest || read_lowest(value, options.lowest, why);
      },
      [&numbers](const std::string& argument, std::string& why) {
        bool in_range = false;
        std::int64_t value = 0;
        if (!read_integer(argument.c_str(), in_range, value)) {
          why = "'" + shown_argument(argument) + "' no es un numero entero";
          return false;
        }
        if (!in_range) {
          why = "el numero " + shown_argument(argument) + " no cabe en 64 bits";
          return false;
        }
        // No form takes more than three numbers. This test comes last, so a fourth argument that
        // is no integer is reported as such and not as one too many.
        if (numbers.size() == 3) {
          why = "sobra el argumento '" + shown_argument(argument) + "'";
          return false;
        }
        numbers.push_back(value);
        return true;
      },
  };
  unsigned mode = kQuestionMode;
  if (!read_command_line(kCommandLine, argc, argv, readers, options.help, mode, error)) {
    return false;
  }
  // Help needs no numbers, so it leaves before they are checked: the caller must look at
  // options.help before using the question.
  if (options.help) return true;
  if (options.lowest == 1 && !options.has_dialogue) {
    error = "--menor 1 solo vale con --dialogo: las demas preguntas piden numeros desde 2";
    return false;
  }
  if (options.has_dialogue) return dialogue_question(numbers, options, error);
  // Both remaining forms need at least two numbers: SM W, or X Y with an optional LIMITE.
  if (numbers.size() < 2) {
    // The bound by the statement's name: M with a bound on each number.
    error = options.life
                ? std::string("faltan los numeros del par")
                : std::string("faltan ") + bound_name(options.statement()) + " y una suma o un par";
    error += " (sumprod-explica --help explica el uso)";
    return false;
  }
  if (options.life) {
    options.a = numbers[0];
    options.b = numbers[1];
    // Without a third number, limit keeps the value it had in options.
    if (numbers.size() == 3) options.limit = numbers[2];
    error = life_question_error(options.limit, options.a, options.b, options.statement());
  } else {
    options.bound = numbers[0];
    options.a = numbers[1];
    options.b = numbers.size() == 3 ? numbers[2] : 0;
    // Refused here because question() takes b = 0 for a sum: 100 5 0 would otherwise be answered
    // as 100 5.
    if (numbers.size() == 3 && options.b == 0) {
      error = "el par x= " + std::to_string(options.a) + " y= 0 no es candidato";
    } else {
      error = question_error_under(options.statement(), options.bound, question(options));
    }
  }
  // Each branch above has assigned error, so an empty one means the question was accepted.
  return error.empty();
}

// Expects options that parse_explain_arguments accepted, without help. The dialogue is tested
// first, then --vida, and what is left is a plain question; each explanation hands its lines to
// the same visitor.
bool print_explanation(const ExplainOptions& options, Output& out) {
  const LineVisit write = [&out](const ExplanationLine& line) {
    out << std::string_view(line.text) << "\n";
    // Output buffers its text, so a failure shows only once the buffer has been handed on, perhaps
    // many lines after the one that could not be written.
    if (out.failed()) throw Stopped();
  };
  try {
    // b = 0 again means that no pair was given: the dialogue is then explained for SM alone.
    if (options.has_dialogue && options.b == 0) {
      dialogue_lines(options.statement(), options.bound, options.dialogue, options.full, write);
    } else if (options.has_dialogue) {
      dialogue_pair_lines(options.statement(), options.bound, options.dialogue, options.a,
                          options.b, write);
    } else if (options.life) {
      // The cast to int relies on life_question_error having accepted the limit during parsing.
      life_lines(static_cast<int>(options.limit), options.a, options.b, write, options.statement());
    } else {
      explanation_lines_under(options.statement(), options.bound, question(options), options.full,
                              write);
    }
  } catch (const Stopped&) {
    return false;
  }
  // A short explanation may still lie whole in the buffer, so this flush can be the first write to
  // fail, and its result is the answer.
  return out.flush();
}
