// Sorting the conversation's text into what the page keeps, shows last, and can save.
#include "transcript.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// The end of a block whose end the conversation has not told yet.
constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();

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
    if (past_head_ && line_.empty() && !in_block(received_)) {
      // Past the head, the whole lines before the next solution block can
      // only wait for the tail: in bulk.
      const std::int64_t before_block = next_block() - received_;
      const char* lines_end = end - text <= before_block ? end : text + before_block;
      while (lines_end > text && lines_end[-1] != '\n') --lines_end;
      if (lines_end > text) {
        const auto taken = static_cast<std::size_t>(lines_end - text);
        wait(text, taken);
        received_ += static_cast<std::int64_t>(taken);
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

void Transcript::block_begins(std::int64_t at) { blocks_.push_back(Block{at, kOpen}); }

void Transcript::block_ends(std::int64_t at) {
  if (!blocks_.empty()) blocks_.back().end = at;
}

bool Transcript::in_block(std::int64_t at) {
  // Text arrives in order: a block that ends here or before is done with.
  while (!blocks_.empty() && blocks_.front().end <= at) blocks_.pop_front();
  return !blocks_.empty() && blocks_.front().begin <= at;
}

std::int64_t Transcript::next_block() const {
  return blocks_.empty() ? kOpen : blocks_.front().begin;
}

void Transcript::take(const char* text, std::size_t length, bool line_ends) {
  if (line_.empty()) line_start_ = received_;
  line_.append(text, length);
  received_ += static_cast<std::int64_t>(length);
  if (!past_head_) {
    // The head is kept as it comes, unfinished lines too: the prompt has no line break.
    keep(text, length, 0);
    head_size_ += length;
    if (line_ends) {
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
  if (in_block(line_start_)) {
    // The block's first line carries the count of the lines left out before it.
    keep(line.data(), line.size(), waiting_dropped_ + static_cast<std::int64_t>(waiting_lines_));
    waiting_.clear();
    waiting_lines_ = 0;
    waiting_dropped_ = 0;
    return;
  }
  wait(line.data(), line.size());
}

void Transcript::wait(const char* lines, std::size_t length) {
  const std::size_t count = count_line_breaks(lines, length);
  const std::size_t wanted = limits_.tail_lines;
  if (count >= wanted) {
    // Only the last of these lines can still be shown.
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
  const std::size_t start = last_lines(waiting_, limits_.tail_lines, found);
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
    if (!line_.empty() && !in_block(line_start_)) update_.tail += line_;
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
