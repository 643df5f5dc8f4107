// Dialogues of the puzzle: their reading from Spanish text and the engine that says them over the
// pairs of one bound.
#include "dialogue_puzzle.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace dialogue {

namespace {

const char* person_name(Person person) { return person == Person::kS ? "S" : "P"; }
Person other_person(Person person) { return person == Person::kS ? Person::kP : Person::kS; }

// ---- Reading ----

constexpr int kDeepestGroup = 100;

enum class Kind { kWord, kNumber, kOpen, kClose, kSeparator, kEnd };

// The line and column are those of the token's first sign, counted from 1, and are used only to
// say where an error lies.
struct Token {
  Kind kind = Kind::kEnd;
  std::string text;  // a word in small letters without accents, a number's digits, or the sign
  int line = 1;
  int column = 1;
};

// The ASCII letter an accented letter of UTF-8 stands for (its second byte after 0xC3), or 0.
char unaccented(unsigned char second) {
  // Small then capital: a, e, i, o, u, u with diaeresis, n with tilde.
  static const unsigned char kSeconds[] = {0xA1, 0x81, 0xA9, 0x89, 0xAD, 0x8D, 0xB3,
                                           0x93, 0xBA, 0x9A, 0xBC, 0x9C, 0xB1, 0x91};
  // Letter k answers for byte k of kSeconds, so both tables must keep the same order and the same
  // length.
  static const char kLetters[] = "aaeeiioouuuunn";
  for (std::size_t k = 0; k < sizeof kSeconds; ++k) {
    if (kSeconds[k] == second) return kLetters[k];
  }
  return 0;
}

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Cuts the text into tokens; a line whose first sign is '#' is skipped whole.
bool tokenize(const std::string& text, std::vector<Token>& tokens, Token& bad) {
  int line = 1;
  int column = 1;
  // Stays true through leading blanks, so an indented '#' still opens a comment; after any token
  // on the line, a '#' is refused as an unknown sign.
  bool line_start = true;
  std::size_t k = 0;
  while (k < text.size()) {
    const char c = text[k];
    if (c == '\n') {
      tokens.push_back({Kind::kSeparator, "\n", line, column});
      ++line;
      column = 1;
      line_start = true;
      ++k;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++k;
      ++column;
      continue;
    }
    if (c == '#' && line_start) {
      while (k < text.size() && text[k] != '\n') ++k;
      // The skip stops on the line end without taking it, so the next turn still makes a separator
      // of it and counts the line.
      continue;
    }
    line_start = false;
    Token token{Kind::kWord, "", line, column};
    if (c == ';' || c == '.') {
      token.kind = Kind::kSeparator;
      token.text = std::string(1, c);
      ++k;
      ++column;
    } else if (c == '(' || c == ')') {
      token.kind = c == '(' ? Kind::kOpen : Kind::kClose;
      token.text = std::string(1, c);
      ++k;
      ++column;
    } else if (digit(c)) {
      // The digits are kept as text, since a number of any length may be written here;
      // Parser::item() turns them into a value and checks the range.
      token.kind = Kind::kNumber;
      while (k < text.size() && digit(text[k])) {
        token.text += text[k++];
        ++column;
      }
    } else {
      for (;;) {
        if (k < text.size() && letter(text[k])) {
          // Setting this bit makes an ASCII capital small and leaves a small letter as it is: 'S'
          // (0x53) becomes 's' (0x73).
          token.text += static_cast<char>(text[k] | 0x20);
        } else if (k + 1 < text.size() && static_cast<unsigned char>(text[k]) == 0xC3 &&
                   unaccented(static_cast<unsigned char>(text[k + 1])) != 0) {
          token.text += unaccented(static_cast<unsigned char>(text[k + 1]));
          // An accented letter takes two bytes but one column: this step passes the first byte,
          // and the shared step below passes the second and counts the column.
          ++k;
        } else {
          break;
        }
        ++k;
        ++column;
      }
      // No letter was taken, so c opens no token at all. Its text is kept only when it is
      // printable ASCII; a control byte, or one byte out of a longer UTF-8 sequence, would spoil
      // the message, and parse() then describes it in words.
      if (token.text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(c);
        bad = token;
        bad.text = byte >= 0x20 && byte < 0x7F ? std::string(1, c) : "";
        return false;
      }
    }
    tokens.push_back(token);
  }
  // The parser looks at the current token without checking the index, so the list must end with
  // this one, which no rule ever steps past.
  tokens.push_back({Kind::kEnd, "", line, column});
  return true;
}

// How an error message names the token found. A line end is told in words, as quoting it would
// break the message in two.
std::string shown(const Token& token) {
  switch (token.kind) {
    case Kind::kEnd:
      return "el final del dialogo";
    case Kind::kSeparator:
      return token.text == "\n" ? "el final de la linea" : "'" + token.text + "'";
    default:
      return "'" + token.text + "'";
  }
}

// Reads the tokens by recursive descent, one method for each rule, looking a single token ahead.
// The first fault fills error_ through fail(), and each caller passes the false straight up, so
// nothing is read after it. The tokens do not change during the reading, which lets methods hold
// references to them while at_ moves.
class Parser {
 public:
  Parser(std::vector<Token> tokens, bool several_lines)
      : tokens_(std::move(tokens)), several_lines_(several_lines) {}

  bool dialogue(Dialogue& out, std::string& error) {
    if (!items(out.items, false)) {
      error = error_;
      return false;
    }
    if (out.items.empty()) {
      error = "el dialogo esta vacio: se esperaba al menos un anuncio, como 'S no sabe'";
      return false;
    }
    return true;
  }

 private:
  const Token& peek() const { return tokens_[at_]; }
  const Token& next() { return tokens_[at_++]; }
  bool is_word(const char* word) const { return peek().kind == Kind::kWord && peek().text == word; }

  // Answers false in every case, so that a rule can record its error and stop in one return. The
  // place comes from the token given, while the announcement's number is the running count, which
  // must be right before the call.
  bool fail(const Token& token, const std::string& expected) {
    std::string where = "en el anuncio " + std::to_string(announcement_) + " (";
    if (several_lines_) where += "linea " + std::to_string(token.line) + ", ";
    where += "columna " + std::to_string(token.column) + ")";
    error_ =
        "el dialogo no se entiende " + where + ": se esperaba " + expected + ", no " + shown(token);
    return false;
  }

  // Reads announcements and groups up to the end of the text, or, in a group, up to its ')', which
  // is left for item() to take. Separators are skipped in runs, so blank lines and a doubled or
  // final ';' are harmless.
  bool items(std::vector<Item>& out, bool in_group) {
    for (;;) {
      while (peek().kind == Kind::kSeparator) next();
      if (peek().kind == Kind::kEnd) {
        if (in_group) return fail(peek(), "')' para cerrar el grupo que se repite");
        return true;
      }
      if (peek().kind == Kind::kClose) {
        if (in_group) return true;
        // Counted although nothing was read, so that the message names the announcement that
        // should have stood here.
        ++announcement_;
        return fail(peek(), "un anuncio ('S' o 'P') o un numero de veces");
      }
      ++announcement_;
      Item item;
      if (!this->item(item)) return false;
      out.push_back(std::move(item));
      const Kind after = peek().kind;
      // The token after an item is only looked at, and the next turn deals with it. The end of the
      // text passes even inside a group, so that the next turn can ask for the missing ')'.
      if (after != Kind::kSeparator && after != Kind::kEnd &&
          !(in_group && after == Kind::kClose)) {
        return fail(peek(),
                    in_group ? "';', ')' o el final del anuncio" : "';' o el final del anuncio");
      }
    }
  }

  bool item(Item& out) {
    if (peek().kind == Kind::kNumber) {
      const Token& count = next();
      const std::string& digits = count.text;
      std::int64_t times = 0;
      for (const char c : digits) {
        times = times * 10 + (c - '0');
        // Stopping at the first value past the limit keeps a long row of digits from overflowing
        // the 64-bit number.
        if (times > kMostTimes) break;
      }
      if (times < 1 || times > kMostTimes) {
        // Steps back onto the number, so that the message points at it and not at the word after
        // it.
        --at_;
        return fail(peek(), "un numero de veces de 1 a " + std::to_string(kMostTimes));
      }
      if (!is_word("veces") && !is_word("vez")) return fail(peek(), "'veces'");
      next();
      if (peek().kind != Kind::kOpen) return fail(peek(), "'(' y los anuncios que se repiten");
      const Token& open = next();
      // Groups are read, said and written by recursion: a bound on their depth bounds the stack.
      if (++depth_ > kDeepestGroup) {
        return fail(open, "a lo sumo " + std::to_string(kDeepestGroup) +
                              " grupos que se repiten uno dentro de otro");
      }
      const int first = announcement_;
      // In "S no sabe; 2 veces (P no sabe; S no sabe)" the group is met as announcement 2; the
      // count goes back to 1, and the two inside become 2 and 3. The repetitions do not enter this
      // count.
      --announcement_;  // the group's first announcement takes this one's place
      if (!items(out.group, true)) return false;
      // Inside a group, items() answers true only when it stands on the ')', so this step needs no
      // check.
      next();  // ')'
      --depth_;
      // Checked after reading, since "2 veces ( ; )" holds tokens but no announcement. The number
      // taken back above is restored first, or the message would name the announcement before.
      if (out.group.empty()) {
        announcement_ = first;
        return fail(open, "algun anuncio dentro de los parentesis");
      }
      out.times = times;
      return true;
    }
    Announcement& a = out.announcement;
    if (!person(a.speaker)) return false;
    bool negated = false;
    if (is_word("no")) {
      next();
      negated = true;
    }
    if (!verb(a.past, nullptr)) return false;
    // After "no sabe", a "que" is not taken here: it falls to target(), which refuses it. One can
    // say that the other does not know, but not that one is ignorant of what the other knows.
    if (!negated && is_word("que")) {
      next();
      Person other = Person::kS;
      if (!person(other)) return false;
      if (other == a.speaker) {
        --at_;
        return fail(peek(), std::string("'") + person_name(other_person(a.speaker)) +
                                "': cada uno habla de lo que sabe el otro");
      }
      a.about_other = true;
      a.knows = true;
      if (is_word("no")) {
        next();
        // The "no" after "que" denies the other's knowledge, not the speaker's: "S sabe que P no
        // sabe" gives about_other true and knows false.
        a.knows = false;
      }
      bool past = a.past;
      // The second verb must take the tense of the first, so "S sabia que P sabe" is refused. With
      // a tense given, verb() only checks the word and leaves past untouched.
      if (!verb(past, &a.past)) return false;
      return target(a, other);
    }
    a.knows = !negated;
    return target(a, a.speaker);
  }

  bool person(Person& out) {
    if (is_word("s") || is_word("p")) {
      out = next().text == "s" ? Person::kS : Person::kP;
      return true;
    }
    return fail(peek(), "'S' o 'P'");
  }

  // "sabe" or "sabia"; with tense given, the one that agrees with it.
  bool verb(bool& past, const bool* tense) {
    if (tense != nullptr) {
      const char* word = *tense ? "sabia" : "sabe";
      if (!is_word(word)) return fail(peek(), std::string("'") + word + "'");
      next();
      return true;
    }
    if (is_word("sabe") || is_word("sabia")) {
      past = next().text == "sabia";
      return true;
    }
    return fail(peek(), "'sabe' o 'sabia'");
  }

  // What the knower knows: nothing more said, "el par", or the other's number.
  bool target(Announcement& a, Person knower) {
    const char* article = knower == Person::kS ? "el" : "la";
    const char* number = knower == Person::kS ? "producto" : "suma";
    const std::string expected = std::string("el final del anuncio, 'el par' o '") + article + " " +
                                 number + "' (" + person_name(knower) + " ya sabe " +
                                 (knower == Person::kS ? "la suma" : "el producto") + ")";
    if (is_word("el") || is_word("la")) {
      const std::string said = next().text;
      if (said == "el" && is_word("par")) {
        next();
        return true;
      }
      if (said == article && is_word(number)) {
        next();
        a.target = Target::kOther;
        return true;
      }
      // One word has been taken by now; going back makes the message show the article, where the
      // wrong ending begins.
      --at_;
      return fail(peek(), expected);
    }
    if (peek().kind == Kind::kWord) return fail(peek(), expected);
    return true;
  }

  std::vector<Token> tokens_;
  bool several_lines_;
  std::size_t at_ = 0;
  int announcement_ = 0;
  int depth_ = 0;
  std::string error_;
};

// Writes every repetition out in full, so the list can be far longer than the text. It sets no
// limit of its own: for a dialogue from parse(), the check on length() has already bounded it.
void flatten(const std::vector<Item>& items, std::vector<Announcement>& out) {
  for (const Item& item : items) {
    if (item.times == 0) {
      out.push_back(item.announcement);
    } else {
      for (std::int64_t k = 0; k < item.times; ++k) flatten(item.group, out);
    }
  }
}

// Counts the announcements with their repetitions, without writing them out: "3 veces (S no sabe;
// P no sabe)" counts 6. An item whose times is 0 is a single announcement.
std::int64_t length_of(const std::vector<Item>& items) {
  std::int64_t n = 0;
  for (const Item& item : items) {
    n += item.times == 0 ? 1 : item.times * length_of(item.group);
    // Past the limit the exact count no longer matters. Giving one more than the limit at each
    // level keeps nested groups from multiplying up to an overflow.
    if (n > kMostAnnouncements) return kMostAnnouncements + 1;
  }
  return n;
}

std::string text_of(const std::vector<Item>& items) {
  std::string text;
  for (const Item& item : items) {
    if (!text.empty()) text += "; ";
    if (item.times == 0) {
      text += item.announcement.text();
    } else {
      text += std::to_string(item.times) + (item.times == 1 ? " vez (" : " veces (") +
              text_of(item.group) + ")";
    }
  }
  return text;
}

}  // namespace

// Uses one verb form in both places, as the reading demands, so the text can be read back by
// parse(). "el par" is not written, since it adds nothing to a bare "sabe".
std::string Announcement::text() const {
  const char* verb = past ? "sabia" : "sabe";
  std::string text = person_name(speaker);
  Person knower = speaker;
  if (about_other) {
    knower = other_person(speaker);
    text += std::string(" ") + verb + " que " + person_name(knower);
  }
  text += std::string(knows ? " " : " no ") + verb;
  if (target == Target::kOther) text += knower == Person::kS ? " el producto" : " la suma";
  return text;
}

std::string Dialogue::text() const { return text_of(items); }

std::vector<Announcement> Dialogue::flat() const {
  std::vector<Announcement> out;
  flatten(items, out);
  return out;
}

std::int64_t Dialogue::length() const { return length_of(items); }

bool parse(const std::string& text, Dialogue& dialogue, std::string& error) {
  std::vector<Token> tokens;
  Token bad;
  const bool several_lines = text.find('\n') != std::string::npos;
  // Cleared first, so nothing of an earlier dialogue survives. After a false answer it may still
  // hold the announcements read before the fault, and is not to be used.
  dialogue = Dialogue{};
  if (!tokenize(text, tokens, bad)) {
    // Which announcement the sign falls in: the separators before it, roughly; said by place.
    std::string where = "en la ";
    if (several_lines) where += "linea " + std::to_string(bad.line) + ", ";
    where += "columna " + std::to_string(bad.column);
    error = "el dialogo no se entiende " + where + ": " +
            (bad.text.empty() ? std::string("hay un caracter que no es una letra sin acento ni "
                                            "una vocal con acento")
                              : "no se admite '" + bad.text + "'") +
            "; se esperaban palabras, numeros, '(', ')', ';' o '.'";
    return false;
  }
  Parser parser(std::move(tokens), several_lines);
  if (!parser.dialogue(dialogue, error)) return false;
  // Only a full reading gives the length, and a short text can ask for a huge one through nested
  // groups, so the check stands here, before anything is run or written out.
  if (dialogue.length() > kMostAnnouncements) {
    error = "el dialogo dice mas de " + std::to_string(kMostAnnouncements) +
            " anuncios con sus repeticiones";
    return false;
  }
  return true;
}

bool parse_file(const std::string& path, Dialogue& dialogue, std::string& error) {
  // Opened in binary, so the bytes arrive as they are; tokenize() skips the '\r' of Windows line
  // ends as a blank.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // The state of text is left out on purpose: copying an empty file sets its failbit, yet such a
  // file must reach parse() to be told as an empty dialogue.
  if (!file.is_open() || file.bad()) {
    error = kUnreadable;
    return false;
  }
  return parse(text.str(), dialogue, error);
}

std::int64_t smallest_bound(const Statement& statement) { return statement.smallest_bound(); }

// Two numbers of at most 10000 add up to at most 20000, so both kinds of bound reach sums of about
// the same size, whose offsets fit the 16 bits the engine keeps for each pair.
std::int64_t largest_bound(const Statement& statement) {
  return statement.bound == BoundKind::kEach ? 10000 : 20000;
}

// ---- The engine ----

Engine::Engine(const Statement& statement, std::int64_t limit)
    : statement_(statement), limit_(limit) {
  const std::int64_t lowest = statement.lowest;
  // The smallest sum is the lowest number twice, or, when the two must differ, the lowest and the
  // next: 2 + 3 = 5 from 2 on.
  least_sum_ = statement.equal ? 2 * lowest : 2 * lowest + 1;
  const std::int64_t largest_sum = statement.largest_sum(limit);
  const std::int64_t largest_member = statement.largest_member(limit);
  // Products go up to the largest member squared; numbered in the order they first come.
  std::int64_t largest_product = 0;
  std::int64_t pairs = 0;
  for (std::int64_t s = least_sum_; s <= largest_sum; ++s) {
    // Starting at s - largest_member keeps the other number, s - x, within the largest allowed.
    // pair() and find() work out the same start and must change together with this.
    const std::int64_t first = std::max(lowest, s - largest_member);
    // x is the smaller number, so it stops at half the sum: for s = 6 it may reach 3 when equal
    // numbers count, and only 2 when they do not.
    const std::int64_t last = statement.equal ? s / 2 : (s - 1) / 2;
    // Pushed even for a sum without pairs, so that s - least_sum_ always indexes the list. With
    // distinct numbers from 2, the sums 5, 6 and 7 start at 0, 1 and 2.
    first_index_.push_back(static_cast<std::uint32_t>(pairs));
    if (last >= first) {
      pairs += last - first + 1;
      // With the sum fixed, the product grows as the numbers draw together, so the last pair of
      // each sum has its largest product.
      largest_product = std::max(largest_product, last * (s - last));
    }
  }
  first_index_.push_back(static_cast<std::uint32_t>(pairs));
  size_ = static_cast<std::uint32_t>(pairs);
  sum_id_.resize(size_);
  product_.resize(size_);
  {
    // One entry for each possible product, 0 meaning not met yet. This is needed only while
    // numbering, and the block frees it before the counts are made.
    std::vector<std::uint32_t> id(static_cast<std::size_t>(largest_product) + 1, 0);
    std::uint32_t index = 0;
    for (std::int64_t s = least_sum_; s <= largest_sum; ++s) {
      const std::int64_t first = std::max(lowest, s - largest_member);
      const std::int64_t last = statement.equal ? s / 2 : (s - 1) / 2;
      for (std::int64_t x = first; x <= last; ++x, ++index) {
        std::uint32_t& known = id[static_cast<std::size_t>(x * (s - x))];
        // Numbers are kept here from 1, leaving 0 free, and stored from 0. With distinct numbers
        // from 2, (3,4) is the fourth pair and brings product 12 as number 3; (2,6), met later,
        // finds it and gets 3 too.
        if (known == 0) known = ++products_;
        product_[index] = known - 1;
        sum_id_[index] = static_cast<std::uint16_t>(s - least_sum_);
      }
    }
  }
  // Index 0 holds the groups of S, one for each sum, and index 1 those of P, one for each product.
  // apply() relies on these counts being zero wherever it will count next.
  count_[0].assign(first_index_.size(), 0);
  count_[1].assign(products_, 0);
  flag_[0].assign(first_index_.size(), 0);
  flag_[1].assign(products_, 0);
  restart();
}

// Undoes the numbering: the pairs of a sum lie together in ascending x. With distinct numbers from
// 2, index 3 has sum 7, whose pairs start at index 2 with x = 2, so x = 2 + (3 - 2) = 3 and the
// pair is (3,4).
StatementPair Engine::pair(std::uint32_t index) const {
  const std::int64_t s = sum(index);
  const std::int64_t first =
      std::max<std::int64_t>(statement_.lowest, s - statement_.largest_member(limit_));
  const std::int64_t x = first + (index - first_index_[sum_id_[index]]);
  return {x, s - x};
}

std::int64_t Engine::sum(std::uint32_t index) const { return least_sum_ + sum_id_[index]; }

std::int64_t Engine::product(std::uint32_t index) const {
  const StatementPair p = pair(index);
  return p.x * p.y;
}

// The inverse of pair(). A pair the statement does not allow at this limit has no index, and then
// index is left as it was.
bool Engine::find(std::int64_t x, std::int64_t y, std::uint32_t& index) const {
  if (!statement_.allows(x, y, limit_)) return false;
  const std::int64_t s = x + y;
  const std::int64_t first =
      std::max<std::int64_t>(statement_.lowest, s - statement_.largest_member(limit_));
  index = first_index_[static_cast<std::size_t>(s - least_sum_)] +
          static_cast<std::uint32_t>(x - first);
  return true;
}

void Engine::restart() {
  left_.resize(size_);
  for (std::uint32_t k = 0; k < size_; ++k) left_[k] = k;
  // Before anything is said, the earlier pairs are all of them too, so a first announcement in
  // "sabia" is judged like one in "sabe".
  before_ = left_;
  for (std::vector<std::uint32_t>& counts : count_) std::fill(counts.begin(), counts.end(), 0);
  for (std::vector<std::uint32_t>& flags : flag_) std::fill(flags.begin(), flags.end(), 0);
  stamp_ = 0;
}

// Someone knows the pair when exactly one judged pair has their number. Among (2,3), (2,4), (2,5)
// and (3,4), "S no sabe" leaves the last two, which share the sum 7. Afterwards left_ holds the
// pairs kept and before_ those from just before this announcement, which is what a "sabia" coming
// next looks back to.
void Engine::apply(const Announcement& a) {
  // The pairs the announcement is judged among; the pairs left are among them. Once the walks
  // over the pairs before the last announcement are done, their room takes the pairs left after
  // this one. Counts are zeroed over the pairs left alone: a group with none keeps its count, but
  // no later announcement counts it, every later pair being one of these.
  const std::vector<std::uint32_t>& judged = a.past ? before_ : left_;
  const Person speaker = a.speaker;
  const int own = speaker == Person::kS ? 0 : 1;
  if (!a.about_other) {
    std::vector<std::uint32_t>& count = count_[own];
    for (const std::uint32_t k : judged) ++count[group(speaker, k)];
    // With a "sabia", judged is this same vector, so it must not be walked from here on.
    before_.clear();
    for (const std::uint32_t k : left_) {
      if ((count[group(speaker, k)] == 1) == a.knows) before_.push_back(k);
    }
    // A separate walk: pairs of one group read the same count above, so zeroing it at the first
    // would misjudge the rest.
    for (const std::uint32_t k : left_) count[group(speaker, k)] = 0;
  } else {
    const Person other = other_person(speaker);
    std::vector<std::uint32_t>& count = count_[1 - own];
    // A group of the speaker's where the announcement is false is marked with this
    // announcement's stamp, so that no walk has to clear the marks.
    std::vector<std::uint32_t>& bad = flag_[own];
    if (++stamp_ == 0) {  // past 2^32 announcements: old marks could pass for new ones
      for (std::vector<std::uint32_t>& flags : flag_) std::fill(flags.begin(), flags.end(), 0);
      stamp_ = 1;
    }
    const std::uint32_t stamp = stamp_;
    for (const std::uint32_t k : judged) ++count[group(other, k)];
    for (const std::uint32_t k : judged) {
      // The speaker knows only their own number, so one pair of their group that contradicts the
      // claim spoils the whole group. For "S sabe que P no sabe", the pair (2,5), alone with
      // product 10 among numbers from 2, rules out every pair of sum 7.
      if ((count[group(other, k)] == 1) != a.knows) bad[group(speaker, k)] = stamp;
    }
    before_.clear();
    for (const std::uint32_t k : left_) {
      // Zeroing in the same walk does no harm here, as the choice rests on the marks and the
      // counts are no longer read.
      count[group(other, k)] = 0;
      if (bad[group(speaker, k)] != stamp) before_.push_back(k);
    }
  }
  left_.swap(before_);
}

// Goes on from the pairs now left and does not start over: a second dialogue meant for all the
// pairs needs restart() first. The place counts from 0 in each run.
void Engine::run(const Dialogue& dialogue,
                 const std::function<void(const Announcement&, std::int64_t)>& heard) {
  std::int64_t place = 0;
  run_items(dialogue.items, place, heard);
}

void Engine::run_items(const std::vector<Item>& items, std::int64_t& place,
                       const std::function<void(const Announcement&, std::int64_t)>& heard) {
  for (const Item& item : items) {
    if (item.times == 0) {
      // Called before the announcement is applied, so the listener still finds the pairs it is
      // said about.
      if (heard) heard(item.announcement, place);
      apply(item.announcement);
      ++place;
      continue;
    }
    int quiet = 0;
    const std::int64_t round = length_of(item.group);
    for (std::int64_t k = 0; k < item.times; ++k) {
      const std::size_t was = left_.size();
      run_items(item.group, place, heard);
      quiet = left_.size() == was ? quiet + 1 : 0;
      // The pairs only ever shrink, so a round that ends with as many has changed nothing. One
      // such round is not enough: its first "sabia" may have looked back to a larger set. The
      // second starts with before_ equal to left_, and if it is quiet too, all later rounds repeat
      // it.
      if (quiet == 2) {
        // The rounds left out still count in the place, though heard is not called for them. With
        // 5 rounds of 2 announcements, stopping at k = 2 adds (5 - 2 - 1) * 2 = 4, for 10 in all.
        place += (item.times - k - 1) * round;
        break;
      }
    }
  }
}

std::vector<StatementPair> solve(const Statement& statement, std::int64_t limit,
                                 const Dialogue& dialogue) {
  Engine engine(statement, limit);
  engine.run(dialogue);
  std::vector<StatementPair> left;
  left.reserve(engine.left().size());
  for (const std::uint32_t k : engine.left()) left.push_back(engine.pair(k));
  return left;
}

// Solves every bound from scratch, since a larger bound brings new pairs that can change what each
// one knows. Runs of consecutive bounds with the same pair are joined into one life.
StatementMap dialogue_map(const Statement& statement, std::int64_t limit, const Dialogue& dialogue,
                          const std::function<void(double share)>& progress) {
  StatementMap map;
  // Each pair's latest stretch, by the pair.
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> latest;
  const std::int64_t first = statement.smallest_bound();
  double work = 0;
  double done = 0;
  // The number of pairs grows about as the square of the bound, so each bound weighs b * b in the
  // share of work done.
  for (std::int64_t b = first; b <= limit; ++b) work += static_cast<double>(b * b);
  for (std::int64_t b = first; b <= limit; ++b) {
    const std::vector<StatementPair> left = solve(statement, b, dialogue);
    for (const StatementPair& p : left) {
      const auto found = latest.find({p.x, p.y});
      // A life grows only if it reached the bound just before; otherwise the pair opens a new one.
      // A solution at 10, 11 and 13 gets two lives, 10 to 11 and 13 to 13.
      if (found != latest.end() && map.lives[found->second].to == b - 1) {
        map.lives[found->second].to = b;
      } else {
        // An index and not a pointer, because lives may move in memory as it grows.
        latest[{p.x, p.y}] = map.lives.size();
        map.lives.push_back(StatementLife{p, b, b, false, LifeEnd::at(b)});
      }
    }
    done += static_cast<double>(b * b);
    if (progress) progress(done / work);
  }
  // This map does not look past its limit: a life open there ends there as far as it knows.
  for (StatementLife& life : map.lives) {
    life.lasting = life.to == limit;
    life.last = LifeEnd::at(life.to);
  }
  map.stretches = stretches_of(map.lives, first, limit);
  std::sort(map.lives.begin(), map.lives.end(), [](const StatementLife& a, const StatementLife& b) {
    const std::int64_t sa = a.pair.x + a.pair.y;
    const std::int64_t sb = b.pair.x + b.pair.y;
    if (sa != sb) return sa < sb;
    if (a.pair.x != b.pair.x) return a.pair.x < b.pair.x;
    // A pair may have several lives, which the sum and x cannot tell apart; their first bounds put
    // them in order.
    return a.from < b.from;
  });
  return map;
}

}  // namespace dialogue
