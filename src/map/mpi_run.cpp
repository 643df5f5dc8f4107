// The map program's ranks: rank 0 deals stretches of sums on demand and writes them in order, the
// others work them out.
#include "mpi_run.h"

#include <mpi.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "arguments.h"

namespace {

// The messages. To rank 0: a stretch worked out (or none, at the start) and its items, after a
// header of kHeader numbers; rank 0 answers each with the next stretch, or with a stop.
constexpr int kToRankZero = 1;
constexpr int kToHelper = 2;
// The header: the stretch's index (-1: none), lo, hi, the nanoseconds it took, and how the rank
// fares (one of the States).
constexpr std::size_t kHeader = 5;
enum State : std::int64_t { kWell = 0, kOutOfMemory = 1, kMadeToFail = 2 };

// Whether mpirun started this process: it tells its ranks so in their environment.
bool started_by_mpirun() {
  return std::getenv("OMPI_COMM_WORLD_SIZE") != nullptr || std::getenv("PMIX_RANK") != nullptr ||
         std::getenv("PMI_RANK") != nullptr;
}

// The rank that SUMPROD_MPI_FALLA names; 0 when it is not set, -1 when it names no rank.
std::int64_t failing_rank(const char* failing) {
  if (failing == nullptr) return 0;
  bool in_range = false;
  std::int64_t rank = 0;
  return read_integer(failing, in_range, rank) && in_range && rank >= 0 ? rank : -1;
}

void send_stretch(int rank, const SumStretch& stretch) {
  std::int64_t work[3] = {stretch.index, stretch.lo, stretch.hi};
  MPI_Send(work, 3, MPI_INT64_T, rank, kToHelper, MPI_COMM_WORLD);
}

// Receives the next message to rank 0 from rank (any rank: MPI_ANY_SOURCE), once probed.
std::vector<std::int64_t> receive(const MPI_Status& probed) {
  int count = 0;
  MPI_Get_count(&probed, MPI_INT64_T, &count);
  std::vector<std::int64_t> message(static_cast<std::size_t>(count));
  MPI_Recv(message.data(), count, MPI_INT64_T, probed.MPI_SOURCE, kToRankZero, MPI_COMM_WORLD,
           MPI_STATUS_IGNORE);
  return message;
}

// The items of a stretch travel as the numbers they are made of.
template <typename Item>
void append_items(const std::vector<Item>& items, std::vector<std::int64_t>& message) {
  static_assert(std::is_trivially_copyable<Item>::value && sizeof(Item) % sizeof(std::int64_t) == 0,
                "an item is a few 64-bit numbers");
  const std::size_t at = message.size();
  message.resize(at + items.size() * sizeof(Item) / sizeof(std::int64_t));
  if (!items.empty()) std::memcpy(&message[at], items.data(), items.size() * sizeof(Item));
}
template <typename Item>
std::vector<Item> items_of(const std::vector<std::int64_t>& message) {
  std::vector<Item> items((message.size() - kHeader) * sizeof(std::int64_t) / sizeof(Item));
  if (!items.empty())
    std::memcpy(static_cast<void*>(items.data()), &message[kHeader], items.size() * sizeof(Item));
  return items;
}

// A rank's work: one stretch after another, as rank 0 deals them.
template <typename Item>
void work_stretches(const Numbers& numbers, bool made_to_fail) {
  std::vector<std::int64_t> message(kHeader, 0);
  message[0] = -1;
  std::vector<Item> items;
  for (;;) {
    MPI_Send(message.data(), static_cast<int>(message.size()), MPI_INT64_T, 0, kToRankZero,
             MPI_COMM_WORLD);
    std::int64_t work[3];
    MPI_Recv(work, 3, MPI_INT64_T, 0, kToHelper, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (work[0] < 0) return;
    message.assign({work[0], work[1], work[2], 0, kWell});
    if (made_to_fail) {
      message[4] = kMadeToFail;
      continue;
    }
    try {
      const auto start = std::chrono::steady_clock::now();
      unbounded_items(work[1], work[2], numbers, items);
      message[3] = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
      append_items(items, message);
    } catch (const std::bad_alloc&) {
      message.resize(kHeader);
      message[4] = kOutOfMemory;
    }
  }
}

}  // namespace

// The other ranks as rank 0 sees them: each either works on a stretch it was dealt, or has been
// told to stop, or has failed and waits for the stop.
class MpiRun::OtherRanks : public StretchHelpers {
 public:
  explicit OtherRanks(int size)
      : stopped_(static_cast<std::size_t>(size), false),
        failed_(static_cast<std::size_t>(size), false) {
    stopped_[0] = true;
  }

  bool serve(UnboundedSums<StatementPair>& sums, std::string& error) override {
    return serve_items(sums, error);
  }
  bool serve(UnboundedSums<PassingCount>& sums, std::string& error) override {
    return serve_items(sums, error);
  }

  // Stops every rank not stopped yet, each once it has sent what it was on.
  void stop_all() {
    const SumStretch stop{-1, 0, 0};
    for (std::size_t rank = 1; rank < stopped_.size(); ++rank) {
      if (stopped_[rank]) continue;
      if (!failed_[rank]) {
        MPI_Status status;
        MPI_Probe(static_cast<int>(rank), kToRankZero, MPI_COMM_WORLD, &status);
        receive(status);
      }
      send_stretch(static_cast<int>(rank), stop);
      stopped_[rank] = true;
    }
  }

 private:
  template <typename Item>
  bool serve_items(UnboundedSums<Item>& sums, std::string& error) {
    for (;;) {
      int waiting = 0;
      MPI_Status status;
      MPI_Iprobe(MPI_ANY_SOURCE, kToRankZero, MPI_COMM_WORLD, &waiting, &status);
      if (waiting == 0) return true;
      const std::vector<std::int64_t> message = receive(status);
      const int rank = status.MPI_SOURCE;
      if (message.size() < kHeader || message[4] != kWell) {
        failed_[static_cast<std::size_t>(rank)] = true;
        error = "el proceso " + std::to_string(rank) + " de MPI ha fallado (" +
                (message.size() >= kHeader && message[4] == kOutOfMemory
                     ? "se quedo sin memoria"
                     : "por SUMPROD_MPI_FALLA, para las pruebas") +
                "), y la obra se detiene";
        return false;
      }
      if (message[0] >= 0) {
        const SumStretch done{message[0], message[1], message[2]};
        sums.dealer().timed(done, static_cast<double>(message[3]) * 1e-9);
        sums.deliver(done, items_of<Item>(message));
      }
      SumStretch next;
      if (sums.dealer().deal(next)) {
        send_stretch(rank, next);
      } else {
        send_stretch(rank, {-1, 0, 0});
        stopped_[static_cast<std::size_t>(rank)] = true;
      }
    }
  }

  std::vector<bool> stopped_;
  std::vector<bool> failed_;
};

MpiRun::MpiRun(int& argc, char**& argv) {
  if (!started_by_mpirun()) return;
  // Only the main thread of rank 0 speaks MPI; its other threads work out sums.
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
  started_ = true;
}

MpiRun::~MpiRun() {
  if (!started_) return;
  if (others_) others_->stop_all();
  MPI_Finalize();
}

StretchHelpers* MpiRun::helpers() {
  if (size_ < 2) return nullptr;
  if (!others_) others_ = std::make_unique<OtherRanks>(size_);
  return others_.get();
}

int MpiRun::help(const MapOptions& options, bool dealt) {
  if (!dealt) return 0;
  const bool made_to_fail = failing_rank(std::getenv("SUMPROD_MPI_FALLA")) == rank_;
  const Numbers numbers{options.lowest, options.equal};
  if (options.stable) {
    work_stretches<StatementPair>(numbers, made_to_fail);
  } else {
    work_stretches<PassingCount>(numbers, made_to_fail);
  }
  return 0;
}

bool MpiRun::check_failing_rank(std::string& error) const {
  const char* failing = std::getenv("SUMPROD_MPI_FALLA");
  if (!started_ || failing == nullptr) return true;
  const std::int64_t rank = failing_rank(failing);
  if (rank >= 1 && rank < size_) return true;
  const std::string helpers = size_ == 1   ? ": no hay ninguno"
                              : size_ == 2 ? " (solo hay el 1)"
                                           : " (del 1 al " + std::to_string(size_ - 1) + ")";
  error = "SUMPROD_MPI_FALLA='" + shown_argument(failing) +
          "' no es el numero de ninguno de los procesos que ayudan al 0" + helpers;
  return false;
}
