// The map program's long runs of the puzzle without a bound: stopped and resumed from a checkpoint,
// a checkpoint that does not fit, a reader gone, the file of --salida, the summary by decades.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(120);

// What a run came to.
struct Outcome {
  bool ended = false;
  int status = 0;  // as waitpid gives it
  std::string output;
  std::string errors;
};

// Starts the map program with the arguments, its standard output and error to the descriptors,
// and its address space limited when asked.
pid_t start(const std::vector<std::string>& arguments, int out, int err,
            rlim_t address_space = RLIM_INFINITY, const std::string& variable = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    child::reset_signals_and_core_size();
    if (!variable.empty()) putenv(const_cast<char*>(variable.c_str()));
    const rlimit limit{address_space, address_space};
    setrlimit(RLIMIT_AS, &limit);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(SUMPROD_MAPA_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SUMPROD_MAPA_PROGRAM, argv.data());
    _exit(127);
  }
  return pid;
}

// Runs the program to its end, reading both its outputs; variable, "NAME=VALUE", is added to its
// environment.
Outcome run(const std::vector<std::string>& arguments, rlim_t address_space = RLIM_INFINITY,
            const std::string& variable = "") {
  Outcome outcome;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return outcome;
  child::Process process;
  process.adopt(start(arguments, out[1], err[1], address_space, variable));
  close(out[1]);
  close(err[1]);
  const child::Deadline deadline(kDeadline);
  // Standard error is short: read after standard output, whatever its length.
  if (child::read_to_end(out[0], outcome.output, deadline) &&
      child::read_to_end(err[0], outcome.errors, deadline)) {
    outcome.ended = process.wait(deadline);
    outcome.status = process.status();
  }
  close(out[0]);
  close(err[0]);
  return outcome;
}

int exit_status(const Outcome& outcome) {
  return outcome.ended && WIFEXITED(outcome.status) ? WEXITSTATUS(outcome.status) : -1;
}

// A file's path in the temporary folder, this process's own: other runs of these tests, from
// other trees, may run on the same machine at the same time.
std::string temp_path(const std::string& name) {
  return testing::TempDir() + "sumprod-" + std::to_string(getpid()) + "-" + name;
}

// A checkpoint's path, fresh for each test.
std::string checkpoint_path(const char* name) {
  const std::string path = temp_path(std::string("continuar-") + name);
  std::remove(path.c_str());
  return path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> with_checkpoint(std::vector<std::string> arguments,
                                         const std::string& path) {
  arguments.insert(arguments.begin() + 1, {"--continuar", path});
  return arguments;
}

// Stopped by a signal midway, three times at planned sums and by three signals, then left to
// end: the whole output is that of a run never stopped, for the solutions and for the summary of
// the counts. The stops are planned by sum, not by time, so that they land midway on any machine.
TEST(UnboundedRun, ResumesAfterAnyStopWithTheOutputOfAnUnbrokenRun) {
  const std::vector<std::string> questions[] = {
      {"--estables", "--menor", "3", "60000"},
      {"--cuentas", "--resumen", "--csv", "20000"},
      {"--cuentas", "--menor", "3", "--iguales", "8000"},
  };
  const int signals[] = {SIGKILL, SIGTERM, SIGINT};
  for (const auto& question : questions) {
    const Outcome unbroken = run(question);
    ASSERT_EQ(exit_status(unbroken), 0) << unbroken.errors;
    const std::string path = checkpoint_path("resumes");
    const std::vector<std::string> arguments = with_checkpoint(question, path);
    const long limit = std::stol(question.back());
    std::string kept;
    for (int stop = 0; stop < 3; ++stop) {
      const long after = limit * (stop + 1) / 8;
      SCOPED_TRACE(question[0] + " " + question.back() + ", stopped after " +
                   std::to_string(after) + " by signal " + std::to_string(signals[stop]));
      const Outcome stopped =
          run(arguments, RLIM_INFINITY,
              "SUMPROD_PARADA=" + std::to_string(after) + ":" + std::to_string(signals[stop]));
      ASSERT_TRUE(stopped.ended);
      ASSERT_TRUE(WIFSIGNALED(stopped.status)) << stopped.errors;
      EXPECT_EQ(WTERMSIG(stopped.status), signals[stop]);
      kept = read_file(path);
      // Past the planned sum, short of the end.
      const std::size_t at = kept.find("\nhasta: ");
      ASSERT_NE(at, std::string::npos) << kept.substr(0, 200);
      const long next_sum = std::stol(kept.substr(at + 8));
      EXPECT_GT(next_sum, after);
      EXPECT_LE(next_sum, limit);
    }
    const Outcome resumed = run(arguments);
    EXPECT_EQ(exit_status(resumed), 0) << resumed.errors;
    EXPECT_TRUE(resumed.output == unbroken.output)
        << question[0] << " " << question.back() << ", last checkpoint:\n"
        << kept.substr(0, 200);
    // Once ended, the checkpoint holds the whole run: another start only writes it again.
    const Outcome again = run(arguments);
    EXPECT_TRUE(again.output == unbroken.output) << question[0] << " " << question.back();
  }
}

// A planned stop that cannot be read is refused, not ignored.
TEST(UnboundedRun, RefusesAPlannedStopItCannotRead) {
  for (const char* bad : {"", "100", "x:9", "100:", "100:0", "-5:9", "100:9x"}) {
    const Outcome outcome =
        run({"--estables", "1000"}, RLIM_INFINITY, std::string("SUMPROD_PARADA=") + bad);
    EXPECT_EQ(exit_status(outcome), 2) << bad;
    EXPECT_EQ(outcome.errors,
              "sumprod-mapa: SUMPROD_PARADA, para las pruebas, admite "
              "SUMA:SENAL (dos numeros), no '" +
                  std::string(bad) + "'.\n");
    EXPECT_EQ(outcome.output, "");
  }
}

// A checkpoint that does not belong to the question, or is not whole, is told before any output,
// and kept as it is; one that cannot be written is told too.
TEST(UnboundedRun, RefusesACheckpointThatDoesNotFit) {
  const std::string path = checkpoint_path("refuses");
  const std::vector<std::string> question = {"--estables", "--menor", "3", "2000"};
  ASSERT_EQ(exit_status(run(with_checkpoint(question, path))), 0);
  const std::string good = read_file(path);
  ASSERT_NE(good.find("\nhasta: 2001\n"), std::string::npos) << good;
  std::string altered = good;
  altered[altered.find("hasta: 2001") + 8] = '5';
  const struct {
    std::string text;
    std::vector<std::string> arguments;
    int status;
    const char* says;
  } cases[] = {
      {good, {"--estables", "--menor", "3", "2001"}, 2, "es de otra pregunta"},
      {good, {"--estables", "--menor", "2", "2000"}, 2, "es de otra pregunta"},
      {good, {"--estables", "--menor", "3", "--iguales", "2000"}, 2, "es de otra pregunta"},
      {good, {"--estables", "--menor", "3", "--csv", "2000"}, 2, "es de otra pregunta"},
      {good, {"--cuentas", "--menor", "3", "2000"}, 2, "es de otra pregunta"},
      {good.substr(0, good.size() / 2), question, 2, "esta estropeado"},
      {good.substr(0, good.size() - 1), question, 2, "esta estropeado"},
      {altered, question, 2, "esta estropeado"},
      {"", question, 2, "esta estropeado"},
      {"x,y,suma,producto\n", question, 2, "esta estropeado"},
  };
  for (const auto& c : cases) {
    write_file(path, c.text);
    const Outcome outcome = run(with_checkpoint(c.arguments, path));
    EXPECT_EQ(exit_status(outcome), c.status) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
    EXPECT_TRUE(read_file(path) == c.text) << "the checkpoint was changed: " << outcome.errors;
  }
  const Outcome unwritable = run(with_checkpoint(question, temp_path("no-such-folder/continuar")));
  EXPECT_EQ(exit_status(unwritable), 1);
  EXPECT_NE(unwritable.errors.find("no se puede guardar"), std::string::npos) << unwritable.errors;
  EXPECT_EQ(unwritable.output, "");
}

// A reader that goes away is noticed while the sums are worked out, long before anything more
// would be written: even with a limit no run could reach.
TEST(UnboundedRun, StopsAsSoonAsTheReaderHasGone) {
  for (const char* mode : {"--cuentas", "--estables"}) {
    int out[2];
    int err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    child::Process process;
    process.adopt(start({mode, "2147483647"}, out[1], err[1]));
    close(out[1]);
    close(err[1]);
    std::string first;
    while (first.find('\n') == std::string::npos && child::read_some(out[0], first, 30000)) {
    }
    close(out[0]);
    const child::Deadline deadline(std::chrono::seconds(20));
    std::string errors;
    EXPECT_TRUE(child::read_to_end(err[0], errors, deadline)) << mode << ": still running";
    close(err[0]);
    ASSERT_TRUE(process.wait(deadline)) << mode;
    EXPECT_TRUE(WIFEXITED(process.status()) && WEXITSTATUS(process.status()) == 1) << mode;
    EXPECT_EQ(errors,
              "sumprod-mapa: no se pudo escribir la salida: quien leia la salida ya no la "
              "lee.\n");
  }
}

// Into the file of --salida goes byte for byte what standard output would get, the file emptied
// first as a shell's '>' empties it, and nothing goes to standard output; a resumed run writes its
// whole output there again.
TEST(OutputFile, HoldsWhatStandardOutputWouldGet) {
  const std::string file = temp_path("salida-holds");
  const std::string checkpoint = checkpoint_path("salida");
  const std::vector<std::string> cases[] = {
      {"--estables", "--menor", "3", "--csv", "20000"},
      {"--cuentas", "--resumen", "3000"},
      with_checkpoint({"--cuentas", "--iguales", "2000"}, checkpoint),
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1]);
    const Outcome alone = run(arguments);
    ASSERT_EQ(exit_status(alone), 0) << alone.errors;
    write_file(file, std::string(alone.output.size() + 5000, 'x'));
    std::vector<std::string> to_file = arguments;
    to_file.insert(to_file.begin() + 1, {"--salida", file});
    const Outcome written = run(to_file);
    EXPECT_EQ(exit_status(written), 0) << written.errors;
    EXPECT_EQ(written.output, "");
    EXPECT_EQ(written.errors, "");
    EXPECT_TRUE(read_file(file) == alone.output) << "not the bytes of standard output";
  }
  std::remove(file.c_str());
  std::remove(checkpoint.c_str());
}

// A file that cannot be opened is told before any work, the checkpoint not even started; one that
// cannot be written, or whose reader goes (a FIFO), ends the run at once: at a limit no run could
// reach, each with its one line and status 1.
TEST(OutputFile, FailureEndsTheRunAtOnceWithOneLine) {
  const std::string folder = temp_path("salida-folder");
  const std::string fifo = temp_path("salida-fifo");
  mkdir(folder.c_str(), 0700);
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string checkpoint = checkpoint_path("salida-fails");
  const std::string missing = temp_path("no-such-folder/salida");
  const struct {
    std::string file;
    std::string line;
  } cases[] = {
      {missing, "sumprod-mapa: no se puede abrir el archivo de salida '" + missing +
                    "': no existe la carpeta que debe contenerlo.\n"},
      {folder,
       "sumprod-mapa: no se puede abrir el archivo de salida '" + folder + "': es una carpeta.\n"},
      {"/dev/full",
       "sumprod-mapa: no se pudo escribir la salida: no queda espacio en el dispositivo.\n"},
      {fifo, "sumprod-mapa: no se pudo escribir la salida: quien leia la salida ya no la lee.\n"},
  };
  for (const auto& c : cases) {
    for (const char* mode : {"--estables", "--cuentas"}) {
      SCOPED_TRACE(c.file + " " + mode);
      // Read and written here, the FIFO lets the program open it at once; the program's reader
      // goes once it has had the first line.
      const int reader = c.file == fifo ? open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
      int out[2];
      int err[2];
      ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
      ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
      child::Process process;
      process.adopt(start({mode, "--continuar", checkpoint, "--salida", c.file, "2147483647"},
                          out[1], err[1]));
      close(out[1]);
      close(err[1]);
      if (reader >= 0) {
        std::string first;
        while (first.find('\n') == std::string::npos && child::read_some(reader, first, 30000)) {
        }
        EXPECT_EQ(first.substr(0, 5), mode[2] == 'e' ? "Soluc" : "Sumas");
        close(reader);
      }
      const child::Deadline deadline(std::chrono::seconds(20));
      std::string output;
      std::string errors;
      EXPECT_TRUE(child::read_to_end(err[0], errors, deadline) &&
                  child::read_to_end(out[0], output, deadline))
          << "still running";
      close(out[0]);
      close(err[0]);
      ASSERT_TRUE(process.wait(deadline));
      EXPECT_TRUE(WIFEXITED(process.status()) && WEXITSTATUS(process.status()) == 1);
      EXPECT_EQ(errors, c.line);
      EXPECT_EQ(output, "");
      if (c.file == missing || c.file == folder) {
        EXPECT_NE(access(checkpoint.c_str(), F_OK), 0) << "the checkpoint was started";
      }
      std::remove(checkpoint.c_str());
    }
  }
  std::remove(fifo.c_str());
  rmdir(folder.c_str());
}

// With too little memory for a thread's stack the run works alone, and with less it says memory
// ran out: never an abort.
TEST(UnboundedRun, WorksAloneWhereNoThreadCanStart) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // Two threads asked for, whatever the machine has.
  const std::vector<std::string> question = {"--hilos", "2", "--estables", "300"};
  const Outcome whole = run(question);
  int alone = 0;
  for (rlim_t limit = rlim_t{3} << 20; limit <= rlim_t{24} << 20; limit += rlim_t{512} << 10) {
    const Outcome outcome = run(question, limit);
    SCOPED_TRACE(std::to_string(limit >> 10) + " KiB");
    ASSERT_TRUE(outcome.ended);
    ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status);
    const int status = WEXITSTATUS(outcome.status);
    // Too little to load the libraries: the program never ran.
    if (status == 127) continue;
    if (status == 1) {
      EXPECT_EQ(outcome.errors,
                "sumprod-mapa: no hay memoria suficiente para seguir con el mapa.\n");
      continue;
    }
    EXPECT_EQ(status, 0) << outcome.errors;
    EXPECT_TRUE(outcome.output == whole.output);
    // Two threads' stacks, 8 MiB each, cannot fit below 16 MiB.
    if (limit < rlim_t{16} << 20) ++alone;
  }
  EXPECT_GT(alone, 0);
}

// The summary by decades counts, decade by decade, what the counts list sum by sum.
TEST(UnboundedRun, SummaryAddsUpTheCounts) {
  for (const char* lowest : {"2", "3"}) {
    const Outcome counts = run({"--cuentas", "--menor", lowest, "--csv", "5000"});
    const Outcome summary = run({"--cuentas", "--resumen", "--menor", lowest, "--csv", "5000"});
    ASSERT_EQ(exit_status(counts), 0);
    ASSERT_EQ(exit_status(summary), 0);
    std::map<std::string, long> expected;
    std::istringstream rows(counts.output);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
      const long w = std::stol(row.substr(0, row.find(',')));
      const std::string decade = w < 10     ? "1,9"
                                 : w < 100  ? "10,99"
                                 : w < 1000 ? "100,999"
                                            : "1000,5000";
      ++expected[decade + "," + row.substr(row.find(',') + 1)];
    }
    std::string text = "desde,hasta,descomposiciones,sumas\n";
    // In order of the decade, then of the number of decompositions.
    std::map<std::pair<long, long>, std::string> ordered;
    for (const auto& [key, sums] : expected) {
      const long from = std::stol(key);
      const long passing = std::stol(key.substr(key.rfind(',') + 1));
      ordered[{from, passing}] = key + "," + std::to_string(sums) + "\n";
    }
    for (const auto& entry : ordered) text += entry.second;
    EXPECT_EQ(summary.output, text) << "--menor " << lowest;
  }
}

}  // namespace
