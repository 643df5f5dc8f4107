// Sorting the conversation's text into what the page keeps, shows last, and can save.
#include "transcript.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The line that opens and closes each solution block.
const char kStars[] = "******\n";

// A solution block starts two lines before its first star line: the sum's
// line, then an empty one.
constexpr std::size_t kLinesBeforeStars = 2;

// How many line breaks text holds, eight bytes at a time: past the head, a
// search at a large bound counts every line it leaves out.
std::size_t count_line_breaks(const char* text, std::size_t length) {
  constexpr std::uint64_t kBreaks = 0x0a0a0a0a0a0a0a0aULL;
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    const std::uint64_t x = word ^ kBreaks;  // a zero byte for each line break
    // The high bit of each byte that is zero, and of no other.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += static_cast<std::size_t>(std::bitset<64>(zero).count());
  }
  return count + static_cast<std::size_t>(std::count(text + i, text + length, '\n'));
}

// The start, within text (whole lines), of its last n lines; found tells how
// many lines that is (fewer when text has fewer).
std::size_t last_lines(std::string_view text, std::size_t n, std::size_t& found) {
  std::size_t start = text.size();
  found = 0;
  while (found < n && start > 0) {
    const std::size_t previous = start >= 2 ? text.rfind('\n', start - 2) : std::string_view::npos;
    start = previous == std::string_view::npos ? 0 : previous + 1;
    ++found;
  }
  return start;
}

}  // namespace

Transcript::Transcript(TranscriptLimits limits, Publish publish)
    : limits_(limits), publish_(std::move(publish)) {}

std::streamsize Transcript::xsputn(const char* text, std::streamsize count) {
  const auto length = static_cast<std::size_t>(count);
  if (!whole_dropped_) {
    if (whole_size_ + length <= limits_.whole_bytes) {
      update_.whole.append(text, length);
      whole_size_ += length;
    } else {
      whole_dropped_ = true;
      update_.whole_dropped = true;
      update_.whole.clear();
    }
  }
  const char* end = text + length;
  while (text < end) {
    if (past_head_ && !in_block_ && line_.empty()) {
      // Past the head, the whole lines before the next star (which only the
      // stars of a solution block have) can only wait for the tail: in bulk.
      const auto* star =
          static_cast<const char*>(std::memchr(text, '*', static_cast<std::size_t>(end - text)));
      const char* lines_end = star != nullptr ? star : end;
      while (lines_end > text && lines_end[-1] != '\n') --lines_end;
      if (lines_end > text) {
        wait(text, static_cast<std::size_t>(lines_end - text));
        text = lines_end;
        continue;
      }
    }
    const auto* line_break =
        static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
    const char* stop = line_break != nullptr ? line_break + 1 : end;
    take(text, static_cast<std::size_t>(stop - text), line_break != nullptr);
    text = stop;
  }
  return count;
}

Transcript::int_type Transcript::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

void Transcript::take(const char* text, std::size_t length, bool line_ends) {
  line_.append(text, length);
  if (!past_head_) {
    // The head is kept as it comes, unfinished lines too: the prompt has no line break.
    keep(text, length, 0);
    head_size_ += length;
    if (line_ends) {
      if (line_ == kStars) in_block_ = !in_block_;
      line_.clear();
      past_head_ = head_size_ >= limits_.head_bytes;
    }
    return;
  }
  if (line_ends) {
    take_line_past_head(line_);
    line_.clear();
  }
}

void Transcript::take_line_past_head(const std::string& line) {
  const bool stars = line == kStars;
  if (in_block_) {
    keep(line.data(), line.size(), 0);
    in_block_ = !stars;
    return;
  }
  if (stars) {
    // The block takes its opening lines back from those waiting for the tail.
    std::size_t taken = 0;
    const std::size_t start = last_lines(waiting_, kLinesBeforeStars, taken);
    const std::int64_t omitted =
        waiting_dropped_ + static_cast<std::int64_t>(waiting_lines_ - taken);
    keep(waiting_.data() + start, waiting_.size() - start, omitted);
    keep(line.data(), line.size(), 0);
    waiting_.clear();
    waiting_lines_ = 0;
    waiting_dropped_ = 0;
    in_block_ = true;
    return;
  }
  wait(line.data(), line.size());
}

void Transcript::wait(const char* lines, std::size_t length) {
  const std::size_t count = count_line_breaks(lines, length);
  const std::size_t wanted = std::max(limits_.tail_lines, kLinesBeforeStars);
  if (count >= wanted) {
    // Only the last of these lines can still be shown or open a block.
    std::size_t found = 0;
    const std::size_t start = last_lines(std::string_view(lines, length), wanted, found);
    waiting_dropped_ += static_cast<std::int64_t>(waiting_lines_ + count - found);
    waiting_.assign(lines + start, length - start);
    waiting_lines_ = found;
    return;
  }
  waiting_.append(lines, length);
  waiting_lines_ += count;
  // Trimming in batches keeps the cost of each line constant.
  if (waiting_lines_ >= 2 * wanted + 64) trim_waiting();
}

void Transcript::trim_waiting() {
  std::size_t found = 0;
  const std::size_t start =
      last_lines(waiting_, std::max(limits_.tail_lines, kLinesBeforeStars), found);
  waiting_dropped_ += static_cast<std::int64_t>(waiting_lines_ - found);
  waiting_.erase(0, start);
  waiting_lines_ = found;
}

void Transcript::keep(const char* text, std::size_t length, std::int64_t omitted) {
  if (omitted > 0 || update_.kept.empty()) {
    update_.kept.push_back(TranscriptPiece{omitted, std::string()});
  }
  update_.kept.back().text.append(text, length);
}

int Transcript::sync() {
  if (past_head_) {
    std::size_t found = 0;
    const std::size_t start = last_lines(waiting_, limits_.tail_lines, found);
    update_.tail.assign(waiting_, start, std::string::npos);
    // An unfinished line inside a block waits to be kept whole.
    if (!in_block_) update_.tail += line_;
    update_.tail_omitted = waiting_dropped_ + static_cast<std::int64_t>(waiting_lines_ - found);
  }
  publish_(update_);
  update_.kept.clear();
  update_.tail.clear();
  update_.tail_omitted = 0;
  update_.whole.clear();
  update_.whole_dropped = false;
  return 0;
}
