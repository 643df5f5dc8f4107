// Buffered writes to standard output, and what a failed one is called in Spanish.
#include "output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

Output::Output(std::streambuf* sink) : sink_(sink), buffer_(new char[kCapacity]) {}

std::size_t Output::whole_lines() const {
  std::size_t length = used_;
  while (length > 0 && buffer_[length - 1] != '\n') --length;
  return length;
}

Output& Output::put(const char* text, std::size_t length) {
  while (length > 0) {
    if (used_ == kCapacity) make_room();
    const std::size_t part = std::min(length, kCapacity - used_);
    std::memcpy(buffer_.get() + used_, text, part);
    used_ += part;
    text += part;
    length -= part;
  }
  return *this;
}

void Output::write_out(std::size_t length) {
  if (error_ == 0 && length > 0) {
    errno = 0;
    const auto wanted = static_cast<std::streamsize>(length);
    if (sink_->sputn(buffer_.get(), wanted) != wanted) error_ = errno != 0 ? errno : EIO;
  }
  // After a failure the text is dropped: nothing more reaches the sink.
  std::memmove(buffer_.get(), buffer_.get() + length, used_ - length);
  used_ -= length;
}

void Output::make_room() {
  // A single line longer than the buffer has to go out unfinished.
  const std::size_t lines = whole_lines();
  write_out(lines > 0 ? lines : used_);
}

bool Output::flush() {
  write_out(used_);
  if (error_ == 0) {
    errno = 0;
    if (sink_->pubsync() != 0) error_ = errno != 0 ? errno : EIO;
  }
  return error_ == 0;
}

void Output::flush_whole_lines() {
  used_ = whole_lines();
  flush();
}

std::string describe_write_error(int error) {
  const char* why = nullptr;
  switch (error) {
    case ENOSPC:
      why = "no queda espacio en el dispositivo";
      break;
    case EBADF:
      why = "la salida estandar esta cerrada";
      break;
    case EPIPE:
      why = "quien leia la salida ya no la lee";
      break;
    case EFBIG:
      why = "el archivo ha llegado al tamano maximo permitido";
      break;
#ifdef EDQUOT
    case EDQUOT:
      why = "se ha agotado la cuota de disco";
      break;
#endif
    case EIO:
      why = "error de entrada/salida";
      break;
    default:
      break;
  }
  std::string line = "sumprod: no se pudo escribir la salida: ";
  if (why != nullptr) {
    line += why;
  } else {
    // The system's own text would be in its language, not the program's.
    line += "error del sistema " + std::to_string(error);
  }
  return line + ".\n";
}
