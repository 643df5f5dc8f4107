// The WebAssembly side of the page's worker: the console conversation on the text typed in the
// page (or the text of another statement of the puzzle at the bound typed), its transcript and
// progress handed to the worker's script, the map of every bound, and the explanations; and the
// same for any dialogue of announcements, through the library's dialogue engine and its words.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bounds.h"
#include "dialogue.h"
#include "dialogue_explanation.h"
#include "dialogue_puzzle.h"
#include "explanation.h"
#include "output.h"
#include "scan.h"
#include "statement.h"
#include "statement_map.h"
#include "statement_transcript.h"
#include "transcript.h"
#include "verdict.h"

// The worker's script (worker.js) defines the Module.on... hooks these call.
// Numbers that may pass 2^31 travel as doubles, exact below 2^53.
EM_JS(void, js_piece, (double omitted, const char* text, std::size_t length),
      { Module.onPiece(omitted, UTF8ToString(text, length)); });
EM_JS(void, js_update_end,
      (double tail_omitted, const char* tail, std::size_t tail_length, const char* whole,
       std::size_t whole_length, int whole_dropped),
      {
        Module.onUpdate(tail_omitted, UTF8ToString(tail, tail_length),
                        UTF8ToString(whole, whole_length), whole_dropped != 0);
      });
EM_JS(void, js_bound, (int bound), { Module.onBound(bound); });
EM_JS(void, js_solution, (int x, int y), { Module.onSolution(x, y); });
// last: the last bound at which the pair is a solution, even past the limit; -1 for forever.
EM_JS(void, js_map_pair, (int x, int y, int from, int to, int lasting, double last),
      { Module.onMapPair(x, y, from, to, lasting != 0, last); });
EM_JS(void, js_progress, (double share, double condition1),
      { Module.onProgress(share, condition1); });

namespace {

// The bound the worker's last conversation read.
int last_bound = kUnreadBound;

// Hands each flush of the transcript to the worker's script.
void publish(const TranscriptUpdate& update) {
  for (const TranscriptPiece& piece : update.kept) {
    js_piece(static_cast<double>(piece.omitted), piece.text.data(), piece.text.size());
  }
  js_update_end(static_cast<double>(update.tail_omitted), update.tail.data(), update.tail.size(),
                update.whole.data(), update.whole.size(), update.whole_dropped ? 1 : 0);
}

// The scan on the worker's own thread (a plain static host offers no shared
// memory for more), reporting after each block the share of sums done, how
// many met condition 1, and each solution as it is found.
Findings page_findings(int bound) {
  js_bound(bound);
  auto scan = std::make_shared<Scan>(bound, 0u);
  auto condition1 = std::make_shared<std::int64_t>(0);
  return [scan, condition1](std::vector<Finding>& block) {
    if (!scan->next(block)) {
      js_progress(1.0, static_cast<double>(*condition1));
      return false;
    }
    *condition1 += static_cast<std::int64_t>(block.size());
    for (const Finding& f : block) {
      if (f.condition3) js_solution(static_cast<int>(f.pair.x), static_cast<int>(f.pair.y));
    }
    js_progress(scan->progress(), static_cast<double>(*condition1));
    return true;
  };
}

// text as a JSON string, quotes included.
void append_json_string(std::string& json, const std::string& text) {
  json += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      json += escape;
    } else {
      json += c;
    }
  }
  json += '"';
}

// The last answer of web_explain, kept until the next call.
std::string explained;

// The statement the page chose: numbers from lowest, possibly equal, bounded on each number or on
// their sum.
Statement page_statement(int lowest, int equal, int each) {
  Statement statement;
  statement.lowest = lowest == 3 ? 3 : 2;
  statement.equal = equal != 0;
  statement.bound = each != 0 ? BoundKind::kEach : BoundKind::kSum;
  return statement;
}

// The least bound at which the statement has a pair, and the largest the page works out under it:
// the console program's own for its statement, the page's for the others. Every limit the page
// names or enforces comes from here.
struct PageBounds {
  std::int64_t smallest;
  std::int64_t largest;
};
PageBounds page_bounds(const Statement& statement) {
  return {statement.smallest_bound(), statement.largest_solved_bound()};
}

// The last answer of web_bounds, kept until the next call.
std::string bounds_json;

// The explanation of the pair (a, b), or of the sum a when b is 0, as JSON in `explained`:
// {"lines":[{"t":"<line>","s":[<sums>]}, ...]}, or {"error":"<line>"} when `error` finds the
// question bad.
const char* explanation_json(
    double a, double b, const std::function<std::string(const explain::Question&)>& error_of,
    const std::function<void(const explain::Question&, const LineVisit&)>& lines) {
  explained = "{";
  // Integers only, within what a sum below any bound can be.
  const bool whole =
      std::floor(a) == a && std::floor(b) == b && std::fabs(a) < 4e18 && std::fabs(b) < 4e18;
  // The page asks about a sum with b = 0; only whole numbers are converted.
  explain::Question question;
  if (whole) {
    question = b == 0 ? explain::Question::sum(static_cast<std::int64_t>(a))
                      : explain::Question::pair(static_cast<std::int64_t>(a),
                                                static_cast<std::int64_t>(b));
  }
  const std::string error = whole ? error_of(question) : "la pregunta debe ser de numeros enteros";
  if (!error.empty()) {
    explained += "\"error\":";
    append_json_string(explained, error + ".");
    explained += "}";
    return explained.c_str();
  }
  explained += "\"lines\":[";
  bool first = true;
  lines(question, [&](const ExplanationLine& line) {
    if (!first) explained += ",";
    first = false;
    explained += "{\"t\":";
    append_json_string(explained, line.text);
    explained += ",\"s\":[";
    for (std::size_t k = 0; k < line.sums.size(); ++k) {
      if (k > 0) explained += ",";
      explained += std::to_string(line.sums[k]);
    }
    explained += "]}";
  });
  explained += "]}";
  return explained.c_str();
}

}  // namespace

// One whole conversation on the text typed in the page's field, read as the
// console program reads its standard input; 1 when all of it was written.
extern "C" EMSCRIPTEN_KEEPALIVE int web_converse(const char* typed) {
  std::istringstream in(typed);
  Transcript transcript(TranscriptLimits{}, publish);
  Output out(&transcript);
  const Conversation conversation = converse(in, out, &page_findings, &transcript);
  last_bound = conversation.bound;
  return conversation.written ? 1 : 0;
}

// The bound the last conversation read, or 200 when it could not read one.
extern "C" EMSCRIPTEN_KEEPALIVE int web_bound() { return last_bound; }

// The least and the largest bound of the statement from lowest (2 or 3), equal or distinct,
// bounded on each number or on the sum, as the page has them: {"smallest":<n>,"largest":<n>}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_bounds(int lowest, int equal, int each) {
  const PageBounds limits = page_bounds(page_statement(lowest, equal, each));
  bounds_json = "{\"smallest\":" + std::to_string(limits.smallest) +
                ",\"largest\":" + std::to_string(limits.largest) + "}";
  return bounds_json.c_str();
}

// The words of the verdict for a count of solutions, as every program prints them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_verdict_words(int solutions) {
  return verdict_words(solutions);
}

// The explanation at bound of the pair (a, b), or of the sum a when b is 0, every line of every
// list when full, under the statement from lowest (2 or 3), equal or distinct, bounded on each
// number or on the sum (the console's for 2, 0, 0): {"lines":[{"t":"<line>","s":[<sums>]}, ...]},
// each line the explaining program's and "s" the sums it names that can be explained in turn;
// {"error":"<line>"} for a bad question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_explain(int lowest, int equal, int each, int bound,
                                                        double a, double b, int full) {
  const Statement statement = page_statement(lowest, equal, each);
  return explanation_json(
      a, b,
      [&statement, bound](const explain::Question& question) {
        return question_error_under(statement, bound, question);
      },
      [&statement, bound, full](const explain::Question& question, const LineVisit& visit) {
        explanation_lines_under(statement, bound, question, full != 0, visit);
      });
}

// The text of the statement from lowest (2 or 3), equal or distinct, bounded on each number or on
// the sum, at the bound read from typed as the console reads it: 1 when all of it was written, 2
// when the bound passes the largest the page works out under a statement (then nothing is).
extern "C" EMSCRIPTEN_KEEPALIVE int web_statement_converse(const char* typed, int lowest, int equal,
                                                           int each) {
  std::istringstream in(typed);
  int bound = kUnreadBound;
  read_bound(in, bound);
  last_bound = bound;
  js_bound(bound);
  const Statement statement = page_statement(lowest, equal, each);
  if (bound > page_bounds(statement).largest) return 2;
  Transcript transcript(TranscriptLimits{}, publish);
  Output out(&transcript);
  const StatementTranscript written = write_statement_transcript(
      statement, bound, out, &transcript,
      [](double share, std::int64_t condition1) {
        js_progress(share, static_cast<double>(condition1));
      },
      [](const StatementPair& pair) {
        js_solution(static_cast<int>(pair.x), static_cast<int>(pair.y));
      });
  return written.written ? 1 : 0;
}

// The map of the statement over every bound up to limit, each stretch of bounds at which a pair is
// the solution, with its last bound past the limit, on the worker's own thread.
extern "C" EMSCRIPTEN_KEEPALIVE void web_statement_map(int lowest, int equal, int each, int limit) {
  const Statement statement = page_statement(lowest, equal, each);
  if (limit < statement.smallest_bound()) return;
  for (const StatementLife& life : statement_map(statement, limit, {}, 0u).lives) {
    js_map_pair(static_cast<int>(life.pair.x), static_cast<int>(life.pair.y),
                static_cast<int>(life.from), static_cast<int>(life.to), life.lasting ? 1 : 0,
                life.last.is_forever() ? -1.0 : static_cast<double>(life.last.last()));
  }
}

namespace {

// The statement of a dialogue: numbers from 1 too.
Statement dialogue_statement(int lowest, int equal, int each) {
  Statement statement = page_statement(lowest, equal, each);
  if (lowest == 1) statement.lowest = 1;
  return statement;
}

// Why the last dialogue asked for could not be read or asked, with its full stop; and how many
// pairs the last one left.
std::string dialogue_message;
double dialogue_left = 0;

// The dialogue in text, or false with dialogue_message saying why it cannot be read.
bool read_page_dialogue(const char* text, dialogue::Dialogue& read) {
  std::string error;
  if (dialogue::parse(text, read, error)) return true;
  dialogue_message = error + ".";
  return false;
}

// The pairs left that the worker lists one by one; the count tells the rest.
constexpr std::size_t kListedPairs = 100;

}  // namespace

// The least and the largest bound of a dialogue under the statement (numbers from 1, 2 or 3), as
// web_bounds gives them: {"smallest":<n>,"largest":<n>}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_dialogue_bounds(int lowest, int equal, int each) {
  const Statement statement = dialogue_statement(lowest, equal, each);
  bounds_json = "{\"smallest\":" + std::to_string(dialogue::smallest_bound(statement)) +
                ",\"largest\":" + std::to_string(dialogue::largest_bound(statement)) + "}";
  return bounds_json.c_str();
}

// Why the last dialogue could not be read or asked at its bound, a line with its full stop.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_dialogue_message() {
  return dialogue_message.c_str();
}

// How many pairs the last dialogue said left at its bound.
extern "C" EMSCRIPTEN_KEEPALIVE double web_dialogue_left() { return dialogue_left; }

// The dialogue at the bound read from typed as the console reads it: the lines of
// `sumprod-explica --dialogo` (the pairs at the start, what each announcement leaves, the pairs
// left and the verdict) as the transcript, the first pairs left as solutions and their count as
// progress. 1 when all of it was written, 3 when the dialogue cannot be read, 4 when it cannot be
// asked at the bound (web_dialogue_message says why).
extern "C" EMSCRIPTEN_KEEPALIVE int web_dialogue_converse(const char* typed, const char* text,
                                                          int lowest, int equal, int each) {
  std::istringstream in(typed);
  int bound = kUnreadBound;
  read_bound(in, bound);
  last_bound = bound;
  js_bound(bound);
  dialogue_left = 0;
  dialogue::Dialogue said;
  if (!read_page_dialogue(text, said)) return 3;
  const Statement statement = dialogue_statement(lowest, equal, each);
  const std::string error = dialogue_question_error(statement, bound, false, 0, 0);
  if (!error.empty()) {
    dialogue_message = error + ".";
    return 4;
  }
  Transcript transcript(TranscriptLimits{}, publish);
  Output out(&transcript);
  dialogue_lines(statement, bound, said, false, [&out](const ExplanationLine& line) {
    out << std::string_view(line.text) << "\n";
  });
  const bool written = out.flush();
  dialogue::Engine engine(statement, bound);
  engine.run(said);
  const std::vector<std::uint32_t>& left = engine.left();
  for (std::size_t k = 0; k < left.size() && k < kListedPairs; ++k) {
    const StatementPair pair = engine.pair(left[k]);
    js_solution(static_cast<int>(pair.x), static_cast<int>(pair.y));
  }
  dialogue_left = static_cast<double>(left.size());
  js_progress(1.0, dialogue_left);
  return written ? 1 : 0;
}

// The map of the dialogue over every bound up to limit, as web_statement_map gives a statement's;
// 0 when the dialogue cannot be read (web_dialogue_message says why).
extern "C" EMSCRIPTEN_KEEPALIVE int web_dialogue_map(const char* text, int lowest, int equal,
                                                     int each, int limit) {
  dialogue::Dialogue said;
  if (!read_page_dialogue(text, said)) return 0;
  const Statement statement = dialogue_statement(lowest, equal, each);
  if (limit < dialogue::smallest_bound(statement)) return 1;
  for (const StatementLife& life : dialogue::dialogue_map(statement, limit, said).lives) {
    js_map_pair(static_cast<int>(life.pair.x), static_cast<int>(life.pair.y),
                static_cast<int>(life.from), static_cast<int>(life.to), life.lasting ? 1 : 0, -2.0);
  }
  return 1;
}

// Why the dialogue keeps or removes the pair (a, b) at bound, as web_explain gives its
// explanations: the lines of `sumprod-explica --dialogo ... SM X Y`. A dialogue is asked about
// pairs only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_dialogue_explain(const char* text, int lowest,
                                                                 int equal, int each, int bound,
                                                                 double a, double b) {
  dialogue::Dialogue said;
  const bool read = read_page_dialogue(text, said);
  const Statement statement = dialogue_statement(lowest, equal, each);
  return explanation_json(
      a, b,
      [&](const explain::Question& question) {
        if (!read) return dialogue_message.substr(0, dialogue_message.size() - 1);
        if (b == 0) return std::string("con un dialogo se pregunta por un par x y");
        return dialogue_question_error(statement, bound, true, question.a, question.b);
      },
      [&](const explain::Question& question, const LineVisit& visit) {
        // The sums its lines name have no explanation of their own under a dialogue.
        dialogue_pair_lines(statement, bound, said, question.a, question.b,
                            [&visit](const ExplanationLine& line) {
                              visit({line.text, {}});
                            });
      });
}
