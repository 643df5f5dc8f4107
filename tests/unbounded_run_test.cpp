// The map program's long runs of the puzzle without a bound: stopped and resumed from a checkpoint,
// a checkpoint that does not fit, a reader gone, the file of --salida, the summary by decades.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(120);

using child::Outcome;

// Starts the map program with the arguments, its standard output and error to the descriptors,
// and its address space limited when asked.
pid_t start(const std::vector<std::string>& arguments, int out, int err) {
  const pid_t pid = fork();
  if (pid == 0) {
    child::reset_signals_and_core_size();
    dup2(out, 1);
    dup2(err, 2);
    child::exec_program(SUMPROD_MAPA_PROGRAM, arguments);
  }
  return pid;
}

// Runs the program to its end, reading both its outputs, with its address space limited when
// asked; variable, "NAME=VALUE", is added to its environment.
Outcome run(const std::vector<std::string>& arguments, rlim_t address_space = RLIM_INFINITY,
            const std::string& variable = "") {
  return child::run(SUMPROD_MAPA_PROGRAM, arguments, kDeadline, [&] {
    if (!variable.empty()) putenv(const_cast<char*>(variable.c_str()));
    const rlimit limit{address_space, address_space};
    setrlimit(RLIMIT_AS, &limit);
  });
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
      kept = child::read_file(path);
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
  const std::string good = child::read_file(path);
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
    EXPECT_TRUE(child::read_file(path) == c.text)
        << "the checkpoint was changed: " << outcome.errors;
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
    EXPECT_TRUE(child::read_file(file) == alone.output) << "not the bytes of standard output";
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
                    "': no existe el archivo o la carpeta.\n"},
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

// However many threads are asked for, more room never turns an answer into the memory line: the
// threads that start leave the run at least the room a smaller limit left it.
TEST(UnboundedRun, MoreRoomNeverFailsWhereLessSucceeded) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  for (const char* threads : {"1", "4", "64"}) {
    const std::vector<std::string> question = {"--hilos", threads, "--cuentas", "--csv", "3000"};
    const Outcome whole = run(question);
    ASSERT_EQ(exit_status(whole), 0) << whole.errors;
    rlim_t first_answer = 0;
    for (rlim_t limit = rlim_t{3} << 20; limit <= rlim_t{600} << 20;
         limit += limit < (rlim_t{40} << 20) ? rlim_t{256} << 10 : rlim_t{16} << 20) {
      const Outcome outcome = run(question, limit);
      SCOPED_TRACE(std::string(threads) + " threads, " + std::to_string(limit >> 10) + " KiB");
      ASSERT_TRUE(outcome.ended);
      ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status);
      const int status = WEXITSTATUS(outcome.status);
      if (status == 127) continue;  // too little to load the libraries
      if (status == 0) {
        EXPECT_TRUE(outcome.output == whole.output);
        if (first_answer == 0) first_answer = limit;
        continue;
      }
      EXPECT_EQ(outcome.errors,
                "sumprod-mapa: no hay memoria suficiente para seguir con el mapa.\n");
      EXPECT_EQ(first_answer, 0u) << "answered with " << (first_answer >> 10) << " KiB";
    }
    EXPECT_NE(first_answer, 0u) << "never answered";
  }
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

// A fresh, empty folder for one case, its path ending with '/'.
std::string fresh_folder(const std::string& name) {
  const std::string folder = testing::TempDir() + "sumprod-continuar-" + name + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Every entry of a folder: a file with its content (a large one with its size), a link with where
// it leads, or its kind.
std::map<std::string, std::string> entries(const std::string& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      found[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file() && entry.file_size() > (1u << 20)) {
      found[name] = "large file of " + std::to_string(entry.file_size()) + " bytes";
    } else if (entry.is_regular_file()) {
      found[name] = "file: " + child::read_file(entry.path().string());
    } else {
      found[name] = entry.is_directory() ? "folder" : "other";
    }
  }
  return found;
}

// The error line names the file in quotes, as the error lines show arguments.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A path that is not a regular file, files planted beside the checkpoint, another run holding
// it, a large file of another kind: each refused before any output, naming the file, with
// nothing changed but an empty record file made for the lock.
TEST(UnboundedRun, RefusesACheckpointItCannotSafelyUse) {
  const std::vector<std::string> question = {"--estables", "--menor", "3", "2000"};
  // A whole checkpoint of the question, to damage below.
  const std::string whole_folder = fresh_folder("whole");
  ASSERT_EQ(exit_status(run(with_checkpoint(question, whole_folder + "continuar"))), 0);
  const std::string header = child::read_file(whole_folder + "continuar");
  const std::string records = child::read_file(whole_folder + "continuar.elementos");
  ASSERT_GT(records.size(), 100u);
  int held = -1;  // a lock the test itself holds while the program runs
  const struct {
    const char* what;
    // Makes the files in the folder; answers the checkpoint's path.
    std::function<std::string(const std::string& folder)> prepare;
    int status;
    const char* says;
    const char* names;  // the file the line names, in the folder unless absolute
    rlim_t address_space = RLIM_INFINITY;
  } cases[] = {
      {"a device", [](const std::string&) { return std::string("/dev/zero"); }, 2,
       "no es un archivo normal, sino un dispositivo", "/dev/zero"},
      {"a full device", [](const std::string&) { return std::string("/dev/full"); }, 2,
       "no es un archivo normal, sino un dispositivo", "/dev/full"},
      {"a named pipe",
       [](const std::string& folder) {
         mkfifo((folder + "continuar").c_str(), 0600);
         return folder + "continuar";
       },
       2, "no es un archivo normal, sino una tuberia con nombre", "continuar"},
      {"a folder",
       [](const std::string& folder) {
         mkdir((folder + "continuar").c_str(), 0700);
         return folder + "continuar";
       },
       2, "no es un archivo normal, sino una carpeta", "continuar"},
      {"a link to a device",
       [](const std::string& folder) {
         symlink("/dev/zero", (folder + "continuar").c_str());
         return folder + "continuar";
       },
       2, "no es un archivo normal, sino un dispositivo", "continuar"},
      {"a link planted as the temporary file",
       [](const std::string& folder) {
         write_file(folder + "ajeno", "de otro\n");
         symlink("ajeno", (folder + "continuar.nuevo").c_str());
         return folder + "continuar";
       },
       1, "ya existe, y es un enlace simbolico, que este programa no ha dejado ni sigue",
       "continuar.nuevo"},
      {"a file of other content as the temporary file",
       [](const std::string& folder) {
         write_file(folder + "continuar.nuevo", "de otro\n");
         return folder + "continuar";
       },
       1, "ya existe y no lo ha dejado este programa", "continuar.nuevo"},
      {"a link planted as the record file",
       [](const std::string& folder) {
         write_file(folder + "ajeno", "1 2\n");
         symlink("ajeno", (folder + "continuar.elementos").c_str());
         return folder + "continuar";
       },
       1, "es un enlace simbolico, que este programa no sigue ni borra", "continuar.elementos"},
      {"a file of other content as the record file",
       [](const std::string& folder) {
         write_file(folder + "continuar.elementos", "de otro\n");
         return folder + "continuar";
       },
       1, "ya existe y no es de un punto de continuacion", "continuar.elementos"},
      {"another run holding it",
       [&held](const std::string& folder) {
         held = open((folder + "continuar.elementos").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         flock(held, LOCK_EX | LOCK_NB);
         return folder + "continuar";
       },
       1, "otra ejecucion esta usando el archivo de continuacion", "continuar"},
      {"its records cut short",
       [&](const std::string& folder) {
         write_file(folder + "continuar", header);
         write_file(folder + "continuar.elementos", records.substr(0, records.size() - 1));
         return folder + "continuar";
       },
       2, "esta estropeado", "continuar.elementos"},
      {"a record altered",
       [&](const std::string& folder) {
         write_file(folder + "continuar", header);
         std::string altered = records;
         altered[altered.size() / 2] = altered[altered.size() / 2] == '7' ? '8' : '7';
         write_file(folder + "continuar.elementos", altered);
         return folder + "continuar";
       },
       2, "esta estropeado", "continuar.elementos"},
      // 1 GiB that does not start as a checkpoint, read with 64 MiB of address space: only what
      // the first line needs is read.
      {"a large file of another kind",
       [](const std::string& folder) {
         write_file(folder + "continuar", "x,y,suma,producto\n");
         truncate((folder + "continuar").c_str(), off_t{1} << 30);
         return folder + "continuar";
       },
       2, "esta estropeado", "continuar",
#ifdef SUMPROD_SANITIZED
       RLIM_INFINITY
#else
       rlim_t{64} << 20
#endif
      },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = fresh_folder("refused");
    const std::string path = c.prepare(folder);
    const std::map<std::string, std::string> before = entries(folder);
    const Outcome outcome = run(with_checkpoint(question, path), c.address_space);
    if (held >= 0) close(held);
    held = -1;
    EXPECT_EQ(exit_status(outcome), c.status) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
    const std::string named = c.names[0] == '/' ? c.names : folder + c.names;
    EXPECT_NE(outcome.errors.find(quoted(named)), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
    std::map<std::string, std::string> after = entries(folder);
    const auto made = after.find("continuar.elementos");
    if (before.count("continuar.elementos") == 0 && made != after.end() &&
        made->second == "file: ") {
      after.erase("continuar.elementos");
    }
    EXPECT_TRUE(after == before) << "the files were changed";
    EXPECT_FALSE(std::filesystem::exists("/dev/zero.elementos"));
    std::filesystem::remove_all(folder);
  }
  std::filesystem::remove_all(whole_folder);
}

// A link at the checkpoint's name is written through: the file it leads to is replaced, its
// temporary file made beside it, and the link stays. What a run killed while saving left there is
// cleared away; a link planted there is not followed, and what it leads to is left as it was.
TEST(UnboundedRun, WritesThroughALinkAndNeverThroughAPlantedOne) {
  const std::vector<std::string> question = {"--cuentas", "--menor", "3", "3000"};
  const Outcome unbroken = run(question);
  ASSERT_EQ(exit_status(unbroken), 0);
  const std::string folder = fresh_folder("link");
  mkdir((folder + "datos").c_str(), 0700);
  const std::string link = folder + "continuar";
  ASSERT_EQ(symlink("datos/punto", link.c_str()), 0);
  const std::string target = folder + "datos/punto";
  // Left by a run killed as it began to save.
  write_file(target + ".nuevo", "sumprod-mapa: punto de");

  const Outcome first = run(with_checkpoint(question, link));
  EXPECT_EQ(exit_status(first), 0) << first.errors;
  EXPECT_TRUE(first.output == unbroken.output);
  EXPECT_EQ(std::filesystem::read_symlink(link), "datos/punto");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
  EXPECT_NE(child::read_file(target).find("\nhasta: 3001\n"), std::string::npos);
  EXPECT_EQ(entries(folder + "datos").size(), 2u) << "the checkpoint and its records only";
  EXPECT_EQ(entries(folder).size(), 2u) << "the link and its folder only";

  // A link planted where the temporary file goes.
  write_file(folder + "ajeno", "de otro\n");
  ASSERT_EQ(symlink("../ajeno", (target + ".nuevo").c_str()), 0);
  const std::string kept = child::read_file(target);
  const Outcome planted = run(with_checkpoint(question, link));
  EXPECT_EQ(exit_status(planted), 1);
  EXPECT_EQ(planted.output, "");
  EXPECT_EQ(planted.errors, "sumprod-mapa: no se puede guardar el punto de continuacion en " +
                                quoted(target + ".nuevo") +
                                ": ya existe, y es un enlace simbolico, que este programa no ha "
                                "dejado ni sigue: borralo o elige otro archivo.\n");
  EXPECT_EQ(child::read_file(folder + "ajeno"), "de otro\n");
  EXPECT_TRUE(child::read_file(target) == kept);

  // Once it is gone, the run writes it all again.
  std::remove((target + ".nuevo").c_str());
  const Outcome again = run(with_checkpoint(question, link));
  EXPECT_EQ(exit_status(again), 0) << again.errors;
  EXPECT_TRUE(again.output == unbroken.output);
  std::filesystem::remove_all(folder);
}

// Sets the largest file a child started from now on may write, until it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit{bytes, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
};

// Every line about a checkpoint that cannot be read or written is Spanish throughout, the
// system's reason included, and names the file that failed: the one given, or the temporary or
// record file beside it. All of them reached as root too.
TEST(UnboundedRun, TellsWhyACheckpointFailsInSpanishNamingTheFile) {
  const std::vector<std::string> question = {"--estables", "--menor", "3", "50000"};
  const std::string folder = fresh_folder("errors");
  write_file(folder + "archivo", "no es una carpeta\n");
  ASSERT_EQ(symlink("bucle", (folder + "bucle").c_str()), 0);
  const std::string long_name = folder + std::string(300, 'n');
  const struct {
    std::string path;
    rlim_t file_size;
    std::string line;  // after "sumprod-mapa: "
  } cases[] = {
      {folder + "archivo/continuar", RLIM_INFINITY,
       "no se puede leer el archivo de continuacion " + quoted(folder + "archivo/continuar") +
           ": una parte de la ruta no es una carpeta"},
      {folder + "no-existe/continuar", RLIM_INFINITY,
       "no se puede guardar el punto de continuacion en " +
           quoted(folder + "no-existe/continuar.elementos") +
           ": no existe el archivo o la carpeta"},
      {folder + "bucle", RLIM_INFINITY,
       "no se puede leer el archivo de continuacion " + quoted(folder + "bucle") +
           ": hay demasiados enlaces simbolicos en la ruta"},
      {long_name, RLIM_INFINITY,
       "no se puede leer el archivo de continuacion " + quoted(long_name) +
           ": el nombre es demasiado largo"},
      // Room for no whole state: the first save, before any output.
      {folder + "continuar", 100,
       "no se puede guardar el punto de continuacion en " + quoted(folder + "continuar.nuevo") +
           ": el archivo ha llegado al tamano maximo permitido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome outcome;
    {
      const FileSizeLimit limit(c.file_size);
      outcome = run(with_checkpoint(question, c.path));
    }
    EXPECT_EQ(exit_status(outcome), 1);
    EXPECT_EQ(outcome.errors, "sumprod-mapa: " + c.line + ".\n");
    EXPECT_EQ(outcome.output, "");
  }
  // Room for the state but not for every record: found out as the records go to the disk, after
  // some output, which ends with whole lines.
  Outcome records;
  {
    const FileSizeLimit limit(4096);
    records = run(with_checkpoint(question, folder + "continuar"));
  }
  EXPECT_EQ(exit_status(records), 1);
  EXPECT_EQ(records.errors, "sumprod-mapa: no se puede guardar el punto de continuacion en " +
                                quoted(folder + "continuar.elementos") +
                                ": el archivo ha llegado al tamano maximo permitido.\n");
  EXPECT_EQ(records.output.back(), '\n');
  std::filesystem::remove_all(folder);
}

// FNV-1a, 64 bits, as the checkpoint sums its records and its state, in 16 hex digits.
std::string fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

// The state of a checkpoint as a run stopped before sum `next` would have left it, made from the
// whole run's: its records of the sums below next (each record's sum from its two numbers), its
// counts by decade of those sums (from the counts, sum by sum, for the summary).
std::string state_before(const std::string& question_line, long next, const std::string& records,
                         bool stable, const std::string& counts_csv) {
  std::string kept;
  long count = 0;
  std::istringstream lines(records);
  for (std::string line; std::getline(lines, line);) {
    const long a = std::stol(line);
    const long b = std::stol(line.substr(line.find(' ') + 1));
    if ((stable ? a + b : a) >= next) break;
    kept += line + "\n";
    ++count;
  }
  std::map<std::pair<int, long>, long> decades;
  std::istringstream rows(counts_csv);
  std::string row;
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    const long w = std::stol(row);
    if (w >= next) break;
    ++decades[{static_cast<int>(std::to_string(w).size()) - 1,
               std::stol(row.substr(row.find(',') + 1))}];
  }
  std::string text = "sumprod-mapa: punto de continuacion\npregunta: " + question_line +
                     "\nhasta: " + std::to_string(next) + "\nelementos: " + std::to_string(count) +
                     "\nbytes: " + std::to_string(kept.size()) +
                     "\nsuma de los elementos: " + fnv1a(kept) +
                     "\nresumen: " + std::to_string(decades.size()) + "\n";
  for (const auto& [key, sums] : decades) {
    text += std::to_string(key.first) + " " + std::to_string(key.second) + " " +
            std::to_string(sums) + "\n";
  }
  return text + "suma: " + fnv1a(text) + "\n";
}

// A checkpoint keeps no item in memory: the records on the disk are the run's. One cut back to
// any sum, as a run stopped there leaves it (with records past it, and half a record, added
// before the stop), resumes to the unbroken run's whole output, and ends with the same files as
// the run that was never stopped.
TEST(UnboundedRun, ResumesFromAStateCutBackToAnySum) {
  const struct {
    std::vector<std::string> arguments;
    std::string question_line;  // as the checkpoint writes it
  } questions[] = {
      {{"--estables", "--menor", "3", "20000"}, "--estables --menor 3 20000"},
      {{"--cuentas", "--iguales", "3000"}, "--cuentas --menor 2 --iguales 3000"},
      {{"--cuentas", "--resumen", "--csv", "3000"}, "--cuentas --resumen --menor 2 --csv 3000"},
  };
  for (const auto& q : questions) {
    SCOPED_TRACE(q.question_line);
    const bool stable = q.arguments[0] == "--estables";
    const bool summary = q.arguments[1] == "--resumen";
    const long limit = std::stol(q.arguments.back());
    const Outcome unbroken = run(q.arguments);
    ASSERT_EQ(exit_status(unbroken), 0);
    // For the summary, the counts sum by sum, which its state sums up.
    const Outcome counts = summary ? run({"--cuentas", "--csv", q.arguments.back()}) : Outcome{};
    const std::string folder = fresh_folder("cut");
    const std::string path = folder + "continuar";
    const std::vector<std::string> arguments = with_checkpoint(q.arguments, path);
    ASSERT_EQ(exit_status(run(arguments)), 0);
    const std::string whole_state = child::read_file(path);
    const std::string whole_records = child::read_file(path + ".elementos");
    // Made the way this test makes the cut ones.
    ASSERT_EQ(whole_state,
              state_before(q.question_line, limit + 1, whole_records, stable, counts.output));
    EXPECT_EQ(summary, whole_records.empty());
    for (const long next : {5L, 6L, 1000L, 1001L, limit / 2 + 1, limit}) {
      SCOPED_TRACE(next);
      write_file(path, state_before(q.question_line, next, whole_records, stable, counts.output));
      write_file(path + ".elementos", whole_records + "12");
      const Outcome resumed = run(arguments);
      EXPECT_EQ(exit_status(resumed), 0) << resumed.errors;
      EXPECT_TRUE(resumed.output == unbroken.output);
      EXPECT_TRUE(child::read_file(path) == whole_state);
      EXPECT_TRUE(child::read_file(path + ".elementos") == whole_records);
    }
    std::filesystem::remove_all(folder);
  }
}
