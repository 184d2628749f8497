// Not on Windows: FIFOs, pipes named by /dev/fd, /dev/zero, /dev/full and child processes by fork() are POSIX only.
//
// Inputs as hostile testers and batch scripts give them: designs and respondents through pipes and FIFOs,
// files whose respondent data would be dropped unread, lines without end, a full disk, and forty runs at
// once against one design.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/encoding.h"
#include "cli/cli.h"
#include "support/conversion_processes.h"
#include "testing/temp_dir.h"

namespace tallyforge {
namespace {

using namespace tallyforge::testing;

// Writes bytes into a FIFO from another thread, after a delay, as a program at the other end of a pipe.
class FifoWriter {
public:
    // The lambda captures by value, so the thread works on its own copies of path and bytes and
    // does not depend on the caller's arguments.
    FifoWriter(const std::string& path, std::string bytes, int delayMs = 0)
        : ignoreBrokenPipe(std::signal(SIGPIPE, SIG_IGN)),  // a reader that stops early is a finding, not a crash
          thread([=] {
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              // Opening a FIFO for writing blocks until a reader opens it. On the test's own
              // thread this would wait forever, since the run that reads comes after the
              // constructor.
              const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
              if (fd < 0) {
                  return;
              }
              std::size_t done = 0;
              // A write to a pipe may take fewer bytes than it was offered, so the loop goes on
              // from the first byte not yet taken.
              while (done < bytes.size()) {
                  const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
                  // With SIGPIPE ignored, writing to a pipe without readers returns -1 instead of
                  // ending the test process.
                  if (wrote <= 0) {
                      break;  // the reader went away
                  }
                  done += static_cast<std::size_t>(wrote);
              }
              ::close(fd);
          }) {}
    // Leaving the scope waits until the bytes are written or the reader is gone. Something has to
    // open the FIFO for reading, or the join never returns.
    ~FifoWriter() { thread.join(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    // Members are initialized in the order they are declared. This one stands before the thread so
    // that SIGPIPE is already ignored when the thread starts to write.
    void (*ignoreBrokenPipe)(int);
    std::thread thread;
};

// mkfifo fails if the name exists, so a caller that uses a name again has to unlink it first.
std::string MakeFifo(const TempDir& dir, const std::string& name) {
    const std::string path = dir.Path() + "/" + name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

// A pipe that holds the bytes, its writing end closed, named as a shell names a process substitution.
class FilledPipe {
public:
    // Closing the writing end is what lets the reader see an end of file after the last byte;
    // while it stayed open, the reader would wait for more.
    explicit FilledPipe(const std::string& bytes) {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe(ends), 0);
        // Small enough for the pipe's buffer: written whole before anyone reads.
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        readEnd = ends[0];
    }
    // The descriptor's number may be given out again after this, so the object has to outlive
    // every run that was handed its Path().
    ~FilledPipe() { ::close(readEnd); }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    std::string Path() const { return "/dev/fd/" + std::to_string(readEnd); }

private:
    int readEnd = -1;
};

// 20,000 small versions, each line starting with eight spaces; a pipe delivers such a file in pieces.
std::string ManySmallVersions() {
    std::string design;
    for (int v = 1; v <= 20000; ++v) {
        // Three neighbouring items of the four, wrapping round: version 1 shows 2 3 4, version 2
        // shows 3 4 1, and version 20000 shows 1 2 3. No item comes twice in a set.
        design += "        " + std::to_string(v) + " 1 3 4 0  " + std::to_string(v % 4 + 1) + " " +
                  std::to_string((v + 1) % 4 + 1) + " " + std::to_string((v + 2) % 4 + 1) + "\n";
    }
    return design;
}

TEST(InputStreams, ADesignThroughAFifoConvertsAsTheSameFile) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string design;
        std::string answers;
        std::vector<std::string> options;
    };
    // In the big design, respondent 1 answers version 8. 8 % 4 + 1 is 1, so its one set shows 1 2
    // 3, and the answers 3 and 2 are items of that set.
    const Case cases[] = {
        {"a big version-1 design", ManySmallVersions(), "1,8,3,2\n", {"--item-numbers"}},
        {"a small version-1 design", "1 2 3 4 0\n1 2 3\n2 4 1\n", "101,1,2,3,2,3\n", {}},
        {"a version-2 design", "Version,Set,A,B,C\n1,1,1,2,3\n1,2,2,4,1\n", "101,1,2,3,2,3\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string file = dir.Write("design.txt", c.design);
        const std::u16string answers = dir.Write("answers.csv", c.answers);
        // The FIFO run copies this list and replaces elements 1 and 5, the design and the output.
        // The case's own options are appended at the end so that these positions hold.
        std::vector<std::string> fromFile = {"--design",      ToUtf8(file), "--respondents",
                                             ToUtf8(answers), "--output",   dir.Path() + "/file.vek"};
        fromFile.insert(fromFile.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunTool(fromFile).status, kExitWritten);

        // Made anew for each case, as the FIFO is unlinked at the end of the round.
        const std::string fifo = MakeFifo(dir, "design.fifo");
        std::vector<std::string> fromFifo = fromFile;
        fromFifo[1] = fifo;
        fromFifo[5] = dir.Path() + "/fifo.vek";
        CliRun run;
        {
            // The writer has to exist before the run, whose open of the FIFO waits for a writer.
            // The inner scope joins the thread before the results are compared.
            const FifoWriter writer(fifo, c.design);
            run = RunTool(fromFifo);
        }
        EXPECT_EQ(run.status, kExitWritten) << run.err;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both task files.
        EXPECT_TRUE(ReadBytes(dir.File("fifo.vek")) == ReadBytes(dir.File("file.vek")));
        ::unlink(fifo.c_str());
    }
}

TEST(InputStreams, ARespondentFifoWhoseWriterStartsLateIsWaitedFor) {
    TempDir dir;
    const Study study = WriteStudy(dir, "study", 50);
    // The reference comes from the same study read as plain files.
    ASSERT_EQ(RunHere(Arguments(study, dir.Path() + "/file.vek")), kExitWritten);
    const std::string fifo = MakeFifo(dir, "answers.fifo");
    CliRun run;
    {
        // For the first half second the FIFO has no writer. A run that took this for an empty
        // respondent file would fail instead of writing 50 respondents.
        const FifoWriter writer(fifo, ReadBytes(FromUtf8(study.respondents)), 500);
        run = RunTool({"--design", study.design, "--respondents", fifo, "--output", dir.Path() + "/fifo.vek"});
    }
    EXPECT_EQ(run.status, kExitWritten) << run.err;
    EXPECT_EQ(run.out, "Wrote 50 respondents to " + dir.Path() + "/fifo.vek\n");
    EXPECT_TRUE(ReadBytes(dir.File("fifo.vek")) == ReadBytes(dir.File("file.vek")));
}

// A pipe can be read once. The scores page holds the check's warnings and hints, and scores and export tell
// some of them on standard error, which must come from that one reading: from pipes the page and the lines are
// those from files, but for the names of the inputs.
TEST(InputStreams, ScoresAndExportFromPipesReportAsFromFiles) {
    TempDir dir;
    // Version 3 is never answered; the answers are item numbers read as positions (a hint, and warnings on
    // lines 1, 2, 3 and 5); line 4 repeats respondent 1 with every answer missing. CRLF line ends and a
    // trailing blank line: the warnings must keep the lines of the file.
    const std::string design = "1 2 3 6 0\n1 2 3\n4 5 6\n2 2 3 6 0\n1 2 3\n4 5 6\n3 2 3 6 0\n1 2 3\n4 5 6\n";
    const std::string answers = "1,1,1,2,6,4\r\n2,1,3,2,5,6\r\n3,2,1,1,4,5\r\n1,2,0,0,0,0\r\n4,1,2,3,9,4\r\n\r\n";
    const std::string designFile = ToUtf8(dir.Write("design.txt", design));
    const std::string answersFile = ToUtf8(dir.Write("answers.csv", answers));
    const std::string repeated =
        answersFile + ":4: respondent 1: warning: duplicate-respondent: Respondent 1 was already given on line 1.";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;  // found in the output
        std::vector<std::string> err;  // found on standard error
    };
    const std::string exported = dir.Path() + "/long.csv";
    const Case cases[] = {
        {{"scores", "--format", "html"},
         {repeated, designFile + ": version 3: warning: version-unused:", "<section class=\"banner\""},
         {repeated, "hint: answer-coding: "}},
        {{"export", "--output", exported},
         {"Wrote 8 tasks (24 rows) to " + exported},
         {repeated, "hint: answer-coding: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--design", designFile, "--respondents", answersFile});
        const CliRun fromFiles = RunTool(args);
        ASSERT_EQ(fromFiles.status, kExitWritten) << fromFiles.err;
        // The run from files must hold the expected texts first; otherwise two reports that both
        // lacked them would compare as equal.
        for (const std::string& line : c.out) {
            ASSERT_NE(fromFiles.out.find(line), std::string::npos) << line;
        }
        for (const std::string& line : c.err) {
            ASSERT_NE(fromFiles.err.find(line), std::string::npos) << line;
        }
        const bool exporting = c.args[0] == "export";
        // Both runs export to the same path, so the first result is read before the second run
        // replaces it.
        const std::string exportedFromFiles = exporting ? ReadBytes(FromUtf8(exported)) : "";

        // New pipes for each case, since the run before has emptied the last ones.
        const FilledPipe designPipe(design);
        const FilledPipe answersPipe(answers);
        args = c.args;
        args.insert(args.end(), {"--design", designPipe.Path(), "--respondents", answersPipe.Path()});
        CliRun fromPipes = RunTool(args);
        ASSERT_EQ(fromPipes.status, kExitWritten) << fromPipes.err;
        // The longer name first, so that neither is a prefix of what is replaced.
        std::vector<std::pair<std::string, std::string>> names = {{designPipe.Path(), designFile},
                                                                  {answersPipe.Path(), answersFile}};
        // With /dev/fd/1 and /dev/fd/12, replacing the shorter name first would turn the longer
        // one into a file name followed by a stray 2.
        std::sort(names.begin(), names.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (std::string* text : {&fromPipes.out, &fromPipes.err}) {
            for (const auto& [pipe, file] : names) {
                // The search goes on behind the inserted file name, so replaced text is not
                // searched again and the loop ends whatever that name holds.
                for (std::size_t at = text->find(pipe); at != std::string::npos;
                     at = text->find(pipe, at + file.size())) {
                    text->replace(at, pipe.size(), file);
                }
            }
        }
        EXPECT_EQ(fromPipes.out, fromFiles.out);
        EXPECT_EQ(fromPipes.err, fromFiles.err);
        if (exporting) {
            EXPECT_EQ(ReadBytes(FromUtf8(exported)), exportedFromFiles);
        }
    }
}

TEST(InputStreams, RespondentDataIsNeverDroppedWithSuccess) {
    TempDir dir;
    // Two versions of three sets, so a whole respondent line has 8 fields: the respondent, the
    // version and two answers for each set.
    const std::u16string design = dir.Write("design.csv",
                                            "Version,Set,A,B,C\n1,1,1,2,3\n1,2,2,4,1\n1,3,3,4,2\n"
                                            "2,1,2,3,4\n2,2,1,3,4\n2,3,4,1,2\n");
    const std::string moreData =
        " of the respondent file has fewer than three fields, but more respondent data follows it.\n";
    struct Case {
        const char* name;
        std::string answers;
        std::string message;
    };
    // The explicit lengths keep the NUL bytes, at which a plain literal would end. 38 is 18 + 3 +
    // 17, up to the last digit of the third line; 12 is a byte order mark of two bytes and five
    // characters of two bytes each. Those characters are separate literals, because a digit right
    // after \0 would be read as part of the escape.
    const Case cases[] = {
        {"a line that starts with NUL", std::string("101,1,1,3,2,1,3,2\n\0x\n102,2,2,3,1,2,3,1\n", 38),
         "Line 2 of the respondent file holds a NUL character (0x00), but more respondent data follows it.\n"},
        {"a last line cut short", "101,1,1,3,2,1,3,2\n102,2",
         "Line 2 of the respondent file, the last that holds data, has fewer than three fields: the respondent on it "
         "looks cut short.\n"},
        {"an empty file", "",
         "The respondent file holds no respondent.  Each respondent line needs a respondent number, a version "
         "number and the answers.\n"},
        {"data after 0x1A", "101,1,1,3,2,1,3,2\n\x1A\n102,2,2,3,1,2,3,1\n",
         "Line 2 of the respondent file holds an end-of-file character (0x1A), but more respondent data follows "
         "it.\n"},
        {"UTF-16 text",
         std::string("\xFF\xFE"
                     "1\0"
                     "0\0"
                     "1\0"
                     ",\0"
                     "1\0",
                     12),
         "The respondent file is stored as UTF-16 text.  Save it as ANSI or UTF-8 text and try again.\n"},
        {"a last line cut short by a blank field", "101,1,1,3,2,1,3,2\n107,1, ,3,2,1,3,2\n", "Line 2" + moreData},
        {"a file without a respondent", "101,1\n",
         "The respondent file holds no respondent.  Each respondent line needs a respondent number, a version "
         "number and the answers.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so that damage done in one round cannot show up in the
        // next.
        dir.Write("out.vek", "an earlier task file\r\n");
        const CliRun run = RunTool({"--design", ToUtf8(design), "--respondents",
                                    ToUtf8(dir.Write("answers.csv", c.answers)), "--output", dir.Path() + "/out.vek"});
        EXPECT_EQ(run.status, kExitFailed);
        // The whole error stream is compared, so a second message or a stray warning fails the
        // case too.
        EXPECT_EQ(run.err, c.message);
        // A refused run must leave the task file already at the output path byte for byte as it
        // was.
        EXPECT_EQ(ReadBytes(dir.File("out.vek")), "an earlier task file\r\n");
    }
}

TEST(InputStreams, EndlessInputsEndInAMessage) {
    TempDir dir;
    const std::u16string design = dir.Write("design.txt", "1 2 3 4 0\n1 2 3\n2 4 1\n");
    const std::u16string answers = dir.Write("answers.csv", "101,1,2,3,2,3\n");
    const std::string output = dir.Path() + "/out.vek";
    struct Case {
        const char* name;
        std::string design;
        std::string respondents;
        std::string message;
    };
    // /dev/zero has neither an end nor a line end, so a reader that waits for either would never
    // return. Each input has to run into a limit of its own, and the messages differ by which
    // input it was.
    const Case cases[] = {
        {"/dev/zero as the design", "/dev/zero", ToUtf8(answers),
         "There was an error reading the design file.  If it is a version 2 design file, the header may be "
         "missing.\n"},
        {"/dev/zero as the respondent file", ToUtf8(design), "/dev/zero", "Out of memory.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunTool({"--design", c.design, "--respondents", c.respondents, "--output", output});
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err, c.message);
    }
}

TEST(InputStreams, AHugeVersion2HeaderIsOutOfMemoryNotTheMachinesEnd) {
    TempDir dir;
    std::string header = "Version,Set";
    header.reserve(100u << 20);
    // 100u << 20 is 104,857,600 bytes. At two bytes for each ",a", the header names about 52
    // million columns, all on one line.
    while (header.size() < (100u << 20)) {
        header += ",a";
    }
    const std::u16string design = dir.Write("design.csv", header + "\n");
    const std::u16string answers = dir.Write("answers.csv", "101,1,2,3,2,3\n");
    // clear() alone keeps the capacity, so shrink_to_fit() asks for the 100 MB to be given back
    // before the run needs memory itself.
    header.clear();
    header.shrink_to_fit();
    const CliRun run =
        RunTool({"--design", ToUtf8(design), "--respondents", ToUtf8(answers), "--output", dir.Path() + "/out.vek"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "Out of memory.\n");
}

TEST(InputStreams, AFullDiskIsReportedWithinABlock) {
    // Every alternative line of this version is 4 GB of zeros; the first failed write ends the conversion.
    TempDir dir;
    // One version of 50 sets with two items each, out of 2,000,000,000 items. The loop writes the
    // same pair for every set.
    std::string design = "1 50 2 2000000000 0\n";
    for (int s = 0; s < 50; ++s) {
        design += "1999999999 7\n";
    }
    std::string answers = "1,1";
    // Two answers for each of the 50 sets make 100.
    for (int a = 0; a < 100; ++a) {
        answers += ",1";
    }
    // /dev/full can be opened, but every write to it fails for lack of space, so the error arises
    // while the task file is being written and not when it is opened.
    const CliRun run = RunTool({"--design", ToUtf8(dir.Write("design.txt", design)), "--respondents",
                                ToUtf8(dir.Write("answers.csv", answers + "\n")), "--output", "/dev/full"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "An error occurred while writing the .vek file.\n");
}

TEST(InputStreams, FortyConversionsShareOneDesign) {
    TempDir dir;
    // Only the design of this study is used; the runs below bring their own answers.
    const Study study = WriteStudy(dir, "shared", 1);
    std::vector<Study> runs;
    for (int i = 0; i < 40; ++i) {
        // The sizes run from 200 to 239, so the forty inputs differ and a run that picked up
        // another's answers would not match its own reference.
        Study own = WriteStudy(dir, "wave" + std::to_string(i), 200 + i);
        own.design = study.design;
        runs.push_back(own);
    }
    std::vector<pid_t> children;
    // All the children are started before the first is waited for, so that their runs can overlap.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        children.push_back(StartConversion(Arguments(runs[i], dir.Path() + "/wave" + std::to_string(i) + ".vek")));
    }
    for (const pid_t child : children) {
        const int status = WaitFor(child);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a
        // child ended by a signal fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitWritten);
    }
    // The references are made one at a time once all the children are done. Each round overwrites
    // single.vek, so the comparison has to follow directly.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(RunHere(Arguments(runs[i], dir.Path() + "/single.vek")), kExitWritten);
        EXPECT_TRUE(ReadBytes(dir.File("wave" + std::to_string(i) + ".vek")) == ReadBytes(dir.File("single.vek")));
    }
}

}  // namespace
}  // namespace tallyforge
