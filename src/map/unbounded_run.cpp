// The map program's puzzle without a bound: headings, items, the summary by decades, the checkpoint
// kept and replayed.
#include "unbounded_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// An item as the checkpoint's record keeps it, two numbers, and back.
std::pair<std::int64_t, std::int64_t> record(const StatementPair& s) { return {s.x, s.y}; }
std::pair<std::int64_t, std::int64_t> record(const PassingCount& c) { return {c.w, c.passing}; }
void restore(std::int64_t a, std::int64_t b, StatementPair& s) {
  s.x = a;
  s.y = b;
}
void restore(std::int64_t a, std::int64_t b, PassingCount& c) {
  c.w = a;
  c.passing = b;
}

// The sum an item stands for.
std::int64_t sum_of(const StatementPair& s) { return s.x + s.y; }
std::int64_t sum_of(const PassingCount& c) { return c.w; }

bool sound_item(const StatementPair& s, const MapOptions& options) {
  // Each number below 2^31, so that the sum and the product fit.
  return s.x >= options.lowest && s.x <= s.y && s.y < (std::int64_t{1} << 31);
}
bool sound_item(const PassingCount& c, const MapOptions&) {
  return c.passing >= 0 && c.passing < c.w;
}

// Whether what a checkpoint says could have come from a run of this question: where it stands
// within the limit, and records for the items or counts by decade for the summary, never both.
bool plausible(const CheckpointState& state, const MapOptions& options) {
  if (state.next_sum < 5 || state.next_sum > std::int64_t{options.limit} + 1) return false;
  return options.summary ? state.records == 0 : state.summary.empty();
}

// How many sums leave S with each number of passing decompositions, per decade of the sum.
class Summary {
 public:
  Summary() = default;
  explicit Summary(DecadeCounts counts) : counts_(std::move(counts)) {}

  // Every sum counted.
  std::int64_t sums() const {
    std::int64_t all = 0;
    for (const auto& decade : counts_) {
      for (const auto& counts : decade.second) all += counts.second;
    }
    return all;
  }
  const DecadeCounts& counts() const { return counts_; }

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

  DecadeCounts counts_;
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

  void item(const StatementPair& s) {
    ++found_;
    if (options_.csv) {
      out_ << s.x << "," << s.y << "," << s.x + s.y << "," << s.x * s.y << "\n";
    } else {
      out_ << "x= " << s.x << "\ty= " << s.y << "\tw= " << s.x + s.y << "\tv= " << s.x * s.y
           << "\n";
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

  // Takes up the summary where a stopped run left it.
  void resume(const DecadeCounts& counts) {
    summary_ = Summary(counts);
    found_ = summary_.sums();
  }
  const DecadeCounts& summary() const { return summary_.counts(); }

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

// Takes the checkpoint named by the options and, when it holds a run of this question, checks
// every record it keeps against the question; the end of the run when it cannot go on from it.
template <typename Item>
bool start_from_checkpoint(const MapOptions& options, Checkpoint& checkpoint, UnboundedEnd& end,
                           std::string& error) {
  switch (checkpoint.take(question_of(options), 5, error)) {
    case Checkpoint::Start::fresh:
      if (checkpoint.begin(error)) return true;
      end = UnboundedEnd::failed;
      return false;
    case Checkpoint::Start::resumed:
      break;
    case Checkpoint::Start::refused:
      end = UnboundedEnd::bad_checkpoint;
      return false;
    case Checkpoint::Start::failed:
      end = UnboundedEnd::failed;
      return false;
  }
  const CheckpointState& state = checkpoint.state();
  if (!plausible(state, options)) {
    error = checkpoint.damaged();
    end = UnboundedEnd::bad_checkpoint;
    return false;
  }
  // In ascending order of the sum, below its next sum, with numbers in range: only such records
  // are safe to write out again.
  std::int64_t previous = 0;
  const auto fits = [&](std::int64_t a, std::int64_t b) {
    Item item;
    restore(a, b, item);
    const bool fit =
        sound_item(item, options) && sum_of(item) > previous && sum_of(item) < state.next_sum;
    previous = sum_of(item);
    return fit;
  };
  switch (checkpoint.read_records(fits, error)) {
    case Checkpoint::Records::read:
      break;
    case Checkpoint::Records::damaged:
      end = UnboundedEnd::bad_checkpoint;
      return false;
    case Checkpoint::Records::unreadable:
      end = UnboundedEnd::failed;
      return false;
  }
  if (!checkpoint.begin(error)) {
    end = UnboundedEnd::failed;
    return false;
  }
  return true;
}

template <typename Item>
UnboundedEnd run(const MapOptions& options, Output& out, const UnboundedHooks& hooks,
                 std::string& error) {
  using Clock = std::chrono::steady_clock;
  const bool keeping = !options.resume.empty();
  // Held to the end of the run: the lock on the checkpoint goes with it.
  std::optional<Checkpoint> checkpoint;
  UnboundedEnd end = UnboundedEnd::done;
  if (keeping) {
    checkpoint.emplace(options.resume);
    if (!start_from_checkpoint<Item>(options, *checkpoint, end, error)) return end;
  }
  Printer printer(options, out);
  if (keeping && options.summary) printer.resume(checkpoint->state().summary);
  const std::int64_t first_sum = keeping ? checkpoint->state().next_sum : 5;
  // Saved at once, so that a checkpoint that cannot be written is told before any work.
  auto save = [&](std::int64_t next_sum) {
    return checkpoint->save(next_sum, printer.summary(), error);
  };
  if (keeping && !save(first_sum)) return UnboundedEnd::failed;

  printer.heading();
  if (!out.flush()) return UnboundedEnd::output_failed;
  // What the checkpoint keeps goes out again, as the run that found it wrote it, read from the
  // disk as it goes out.
  if (keeping) {
    const auto write_again = [&](std::int64_t a, std::int64_t b) {
      Item item;
      restore(a, b, item);
      printer.item(item);
      return !out.failed();
    };
    switch (checkpoint->read_records(write_again, error)) {
      case Checkpoint::Records::read:
        break;
      case Checkpoint::Records::damaged:
        if (out.failed()) return UnboundedEnd::output_failed;
        return UnboundedEnd::failed;
      case Checkpoint::Records::unreadable:
        return UnboundedEnd::failed;
    }
  }
  if (!out.flush()) return UnboundedEnd::output_failed;

  const Numbers numbers{options.lowest, options.equal};
  UnboundedSums<Item> sums(options.limit, numbers, hooks.helpers != nullptr ? 1 : hooks.threads,
                           first_sum);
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
  // A checkpoint is saved at most five times a second, taking no more than a twentieth of the
  // time.
  Clock::time_point saved = Clock::now();
  Clock::duration saving{};
  std::vector<Item> stretch;
  bool stop_saved = false;  // the planned stop's checkpoint is written
  while (sums.next(stretch, keep_waiting, every)) {
    for (const Item& item : stretch) {
      printer.item(item);
      if (keeping && !options.summary) {
        const auto [a, b] = record(item);
        if (!checkpoint->add(a, b, error)) return UnboundedEnd::failed;
      }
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
  return options.stable ? run<StatementPair>(options, out, hooks, error)
                        : run<PassingCount>(options, out, hooks, error);
}
