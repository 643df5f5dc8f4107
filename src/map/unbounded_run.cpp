// The map program's puzzle without a bound: headings, items, the summary by decades, the checkpoint
// kept and replayed.
#include "unbounded_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "arguments.h"
#include "checkpoint.h"

namespace {

// "numeros desde 2, distintos" and the like: which pairs the puzzle allows.
std::string numbers_words(const Numbers& numbers) {
  return "numeros desde " + std::to_string(numbers.lowest) +
         (numbers.equal ? ", que pueden ser iguales" : ", distintos");
}

// The question a checkpoint answers: every option that changes the output, in one order.
std::string question_of(const MapOptions& options) {
  std::string question = options.stable ? "--estables" : "--cuentas";
  if (options.summary) question += " --resumen";
  question += " --menor " + std::to_string(options.lowest);
  if (options.equal) question += " --iguales";
  if (options.csv) question += " --csv";
  return question + " " + std::to_string(options.limit);
}

// An item as the checkpoint keeps it, two numbers, and back.
void keep(const StableSolution& s, std::vector<std::int64_t>& numbers) {
  numbers.push_back(s.x);
  numbers.push_back(s.y);
}
void keep(const PassingCount& c, std::vector<std::int64_t>& numbers) {
  numbers.push_back(c.w);
  numbers.push_back(c.passing);
}
void restore(const std::int64_t* numbers, StableSolution& s) {
  s.x = numbers[0];
  s.y = numbers[1];
  s.w = s.x + s.y;
  s.v = s.x * s.y;
}
void restore(const std::int64_t* numbers, PassingCount& c) {
  c.w = numbers[0];
  c.passing = numbers[1];
}

bool sound_item(const StableSolution& s, const MapOptions& options) {
  return s.x >= options.lowest && s.x <= s.y && s.y < s.w;
}
bool sound_item(const PassingCount& c, const MapOptions&) {
  return c.passing >= 0 && c.passing < c.w;
}

// Whether the checkpoint's items could have come from a run of this question: in ascending
// order of the sum, below its next sum, with numbers in range. Only these are safe to replay.
template <typename Item>
bool plausible(const Checkpoint& checkpoint, const MapOptions& options) {
  if (checkpoint.next_sum < 5 || checkpoint.next_sum > std::int64_t{options.limit} + 1)
    return false;
  std::int64_t previous = 0;
  for (std::size_t k = 0; k < checkpoint.numbers.size(); k += 2) {
    Item item;
    restore(&checkpoint.numbers[k], item);
    const std::int64_t w = item.w;
    const bool sound = sound_item(item, options);
    if (!sound || w <= previous || w >= checkpoint.next_sum) return false;
    previous = w;
  }
  return true;
}

// How many sums leave S with each number of passing decompositions, per decade of the sum.
class Summary {
 public:
  void add(const PassingCount& c) {
    int decade = 0;
    for (std::int64_t w = c.w; w >= 10; w /= 10) ++decade;
    ++counts_[decade][c.passing];
  }

  // As CSV, every number of decompositions found; as text, a table of them gathered in ranges.
  void print(Output& out, bool csv, std::int64_t limit) const {
    if (csv) {
      out << "desde,hasta,descomposiciones,sumas\n";
      for (const auto& [decade, counts] : counts_) {
        for (const auto& [passing, sums] : counts) {
          out << first(decade) << "," << last(decade, limit) << "," << passing << "," << sums
              << "\n";
        }
      }
      return;
    }
    // Ranges 0, 1, 2, 3-4, 5-9, 10-19, 20-49, 50-99, 100-199, ...: as many as the largest needs.
    std::vector<std::int64_t> starts = {0, 1, 2, 3, 5};
    std::int64_t largest = 0;
    for (const auto& entry : counts_) largest = std::max(largest, entry.second.rbegin()->first);
    for (std::int64_t power = 10; starts.back() <= largest; power *= 10) {
      for (const std::int64_t step : {1, 2, 5}) starts.push_back(step * power);
    }
    while (starts.size() > 1 && starts[starts.size() - 2] > largest) starts.pop_back();
    out << "\ndesde\thasta\tsumas";
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
      out << "\t" << starts[k];
      if (starts[k + 1] - 1 > starts[k]) out << "-" << starts[k + 1] - 1;
    }
    out << "\n";
    for (const auto& [decade, counts] : counts_) {
      std::vector<std::int64_t> row(starts.size() - 1, 0);
      std::int64_t all = 0;
      for (const auto& [passing, sums] : counts) {
        std::size_t k = 0;
        while (starts[k + 1] <= passing) ++k;
        row[k] += sums;
        all += sums;
      }
      out << first(decade) << "\t" << last(decade, limit) << "\t" << all;
      for (const std::int64_t sums : row) out << "\t" << sums;
      out << "\n";
    }
  }

 private:
  static std::int64_t first(int decade) {
    std::int64_t power = 1;
    for (int k = 0; k < decade; ++k) power *= 10;
    return power;
  }
  static std::int64_t last(int decade, std::int64_t limit) {
    return std::min(first(decade + 1) - 1, limit);
  }

  std::map<int, std::map<std::int64_t, std::int64_t>> counts_;
};

// Writes items as options ask: one line each, or into the summary.
class Printer {
 public:
  Printer(const MapOptions& options, Output& out) : options_(options), out_(out) {}

  void heading() {
    const Numbers numbers{options_.lowest, options_.equal};
    if (options_.csv) {
      if (!options_.summary) {
        out_ << (options_.stable ? "x,y,suma,producto\n" : "suma,descomposiciones\n");
      }
    } else if (options_.stable) {
      out_ << "Soluciones estables (las que son solucion para todo SM desde uno en adelante) con "
              "suma hasta "
           << options_.limit << ", " << numbers_words(numbers).c_str() << ":\n";
    } else if (options_.summary) {
      out_ << "Sumas hasta " << options_.limit
           << " que cumplen la condicion 1 sin limite de SM, por decadas de la suma, y cuantas "
              "de ellas dejan a S con 0, 1, 2, ... descomposiciones que cumplen la condicion 2, "
           << numbers_words(numbers).c_str() << ":\n";
    } else {
      out_ << "Sumas hasta " << options_.limit
           << " que cumplen la condicion 1 sin limite de SM, y cuantas de sus descomposiciones "
              "cumplen la condicion 2, "
           << numbers_words(numbers).c_str() << ":\n";
    }
  }

  void item(const StableSolution& s) {
    ++found_;
    if (options_.csv) {
      out_ << s.x << "," << s.y << "," << s.w << "," << s.v << "\n";
    } else {
      out_ << "x= " << s.x << "\ty= " << s.y << "\tw= " << s.w << "\tv= " << s.v << "\n";
    }
  }
  void item(const PassingCount& c) {
    ++found_;
    if (options_.summary) {
      summary_.add(c);
    } else if (options_.csv) {
      out_ << c.w << "," << c.passing << "\n";
    } else {
      out_ << "w= " << c.w << "\tdescomposiciones que cumplen la condicion 2: " << c.passing
           << "\n";
    }
  }

  void ending() {
    if (options_.summary) summary_.print(out_, options_.csv, options_.limit);
    if (options_.csv) return;
    if (options_.stable) {
      out_ << "\nHay " << found_ << (found_ == 1 ? " solucion estable" : " soluciones estables")
           << " con suma hasta " << options_.limit << ".\n";
    } else {
      out_ << "\nHay " << found_ << (found_ == 1 ? " suma" : " sumas") << " hasta "
           << options_.limit << " que cumplen la condicion 1.\n";
    }
  }

 private:
  const MapOptions& options_;
  Output& out_;
  std::int64_t found_ = 0;
  Summary summary_;
};

// The checkpoint's name as an error line shows it.
std::string shown_file(const std::string& path) { return "'" + shown_argument(path) + "'"; }

// Reads the checkpoint named by the options into checkpoint; the end of the run when it cannot.
template <typename Item>
bool start_from_checkpoint(const MapOptions& options, Checkpoint& checkpoint, UnboundedEnd& end,
                           std::string& error) {
  const std::string question = checkpoint.question;
  switch (read_checkpoint(options.resume, checkpoint)) {
    case CheckpointRead::missing:
      return true;
    case CheckpointRead::read:
      if (plausible<Item>(checkpoint, options)) return true;
      break;
    case CheckpointRead::other_question:
      error = "el archivo de continuacion " + shown_file(options.resume) +
              " es de otra pregunta (" + checkpoint.question + "), no de esta (" + question +
              "): elige otro archivo, o repite aquella";
      end = UnboundedEnd::bad_checkpoint;
      return false;
    case CheckpointRead::damaged:
      break;
    case CheckpointRead::unreadable:
      error = "no se puede leer el archivo de continuacion " + shown_file(options.resume) + ": " +
              std::strerror(errno);
      end = UnboundedEnd::failed;
      return false;
  }
  error = "el archivo de continuacion " + shown_file(options.resume) +
          " esta estropeado (cortado, alterado o de otro programa): borralo para empezar de nuevo";
  end = UnboundedEnd::bad_checkpoint;
  return false;
}

template <typename Item>
UnboundedEnd run(const MapOptions& options, Output& out, const UnboundedHooks& hooks,
                 std::string& error) {
  using Clock = std::chrono::steady_clock;
  const bool keeping = !options.resume.empty();
  Checkpoint checkpoint;
  checkpoint.question = question_of(options);
  checkpoint.next_sum = 5;
  UnboundedEnd end = UnboundedEnd::done;
  if (keeping && !start_from_checkpoint<Item>(options, checkpoint, end, error)) return end;
  // Saved at once, so that a checkpoint that cannot be written is told before any work.
  auto save = [&](std::int64_t next_sum) {
    checkpoint.next_sum = next_sum;
    if (write_checkpoint(options.resume, checkpoint)) return true;
    error = "no se puede guardar el punto de continuacion en " + shown_file(options.resume) + ": " +
            std::strerror(errno);
    return false;
  };
  if (keeping && !save(checkpoint.next_sum)) return UnboundedEnd::failed;

  Printer printer(options, out);
  printer.heading();
  if (!out.flush()) return UnboundedEnd::output_failed;
  // What the checkpoint holds goes out again, as the run that found it wrote it.
  for (std::size_t k = 0; k < checkpoint.numbers.size(); k += 2) {
    Item item;
    restore(&checkpoint.numbers[k], item);
    printer.item(item);
  }
  if (!out.flush()) return UnboundedEnd::output_failed;

  const Numbers numbers{options.lowest, options.equal};
  UnboundedSums<Item> sums(options.limit, numbers, hooks.helpers != nullptr ? 1 : hooks.threads,
                           checkpoint.next_sum);
  bool helper_failed = false;
  auto keep_waiting = [&] {
    if (hooks.reader_gone && hooks.reader_gone()) {
      out.stop_for(EPIPE);
      return false;
    }
    if (hooks.helpers != nullptr && !hooks.helpers->serve(sums, error)) {
      helper_failed = true;
      return false;
    }
    return true;
  };
  // Other processes wait for their next stretch while this one sleeps: it looks often.
  const auto every = std::chrono::milliseconds(hooks.helpers != nullptr ? 1 : 100);
  const MapProgress& progress = hooks.progress;
  if (progress.show) progress.show(sums.progress());
  // A checkpoint is rewritten whole: at most five times a second, and taking no more than a
  // twentieth of the time.
  Clock::time_point saved = Clock::now();
  Clock::duration saving{};
  std::vector<Item> stretch;
  bool stop_saved = false;  // the planned stop's checkpoint is written
  while (sums.next(stretch, keep_waiting, every)) {
    for (const Item& item : stretch) {
      printer.item(item);
      if (keeping) keep(item, checkpoint.numbers);
    }
    // The progress line goes away only for lines to write.
    if (!stretch.empty() && !options.summary) {
      if (progress.hide) progress.hide();
      if (!out.flush()) return UnboundedEnd::output_failed;
    }
    const Clock::time_point now = Clock::now();
    if (keeping &&
        now - saved > std::max<Clock::duration>(std::chrono::milliseconds(200), 20 * saving)) {
      if (!save(sums.next_sum())) return UnboundedEnd::failed;
      saved = Clock::now();
      saving = saved - now;
    }
    if (hooks.stop.after > 0 && sums.next_sum() > hooks.stop.after) {
      if (stop_saved) std::raise(hooks.stop.signal);
      if (keeping && !save(sums.next_sum())) return UnboundedEnd::failed;
      stop_saved = true;
    }
    if (!keep_waiting()) break;
    if (progress.show) progress.show(sums.progress());
  }
  if (progress.hide) progress.hide();
  if (out.failed()) return UnboundedEnd::output_failed;
  if (helper_failed) return UnboundedEnd::failed;
  if (keeping && !save(sums.next_sum())) return UnboundedEnd::failed;
  printer.ending();
  return out.flush() ? UnboundedEnd::done : UnboundedEnd::output_failed;
}

}  // namespace

bool read_planned_stop(const char* text, PlannedStop& stop, std::string& error) {
  const std::string whole = text;
  const std::size_t colon = whole.find(':');
  bool in_range = false;
  std::int64_t after = 0;
  std::int64_t signal = 0;
  if (colon == std::string::npos ||
      !read_integer(whole.substr(0, colon).c_str(), in_range, after) || !in_range || after < 1 ||
      !read_integer(whole.c_str() + colon + 1, in_range, signal) || !in_range || signal < 1 ||
      signal > 64) {
    error = "SUMPROD_PARADA, para las pruebas, admite SUMA:SENAL (dos numeros), no '" +
            shown_argument(whole) + "'";
    return false;
  }
  stop.after = after;
  stop.signal = static_cast<int>(signal);
  return true;
}

UnboundedEnd print_unbounded(const MapOptions& options, Output& out, const UnboundedHooks& hooks,
                             std::string& error) {
  return options.stable ? run<StableSolution>(options, out, hooks, error)
                        : run<PassingCount>(options, out, hooks, error);
}
