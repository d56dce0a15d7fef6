// TFTP transfers between a router and a server: reads and writes against the
// server's store, the repeats and time-out, answers that do not belong to
// the transfer, and the flash arithmetic.
#include "sim/services/applications/tftp.h"

#include <gtest/gtest.h>

#include "sim/hooks.h"
#include "sim/ipv4_fixture.h"

namespace qmx::test {
namespace {

struct Tftp : IpWorld {
  DeviceKey r1 = add("router-2g");
  DeviceKey server = add("server");
  DeviceKey pc = add("pc");
  DeviceKey sw = add("switch-24");
  Tftp() {
    link(r1, 0, server, 0);
    link(r1, 1, pc, 0);
    address(r1, 0, "10.0.0.1/24");
    address(r1, 1, "10.0.1.1/24");
    address(server, 0, "10.0.0.5/24");
    address(pc, 0, "10.0.1.6/24");
    run_seconds(3);
    // Both ARP caches warm, so every request is one frame each way.
    EXPECT_EQ(outcome_letters(ping(r1, "10.0.0.5", 2)).substr(1), "RD");
    // The first outcome is cut off by `substr(1)`, as the first ping may still be waiting for ARP.
    // Just the second one has to succeed.
    EXPECT_EQ(outcome_letters(ping(r1, "10.0.1.6", 2)).substr(1), "RD");
  }
  std::vector<FileData>& store() { return w.device(server).services.tftp_files; }
  // Runs one transfer to its end and returns its result. Without a file it is a read, with one it
  // is a write. If no result was posted, the check fails and an empty result is returned, so the
  // calling test can carry on.
  notice::TftpResult transfer(std::string_view to, std::string_view name, std::optional<FileData> file = {}) {
    const JobKey job = start_tftp_transfer(w, r1, ip(to), name, std::move(file));
    std::optional<notice::TftpResult> result;
    for (const JobNotice& n : collect(job))
      if (const auto* r = std::get_if<notice::TftpResult>(&n)) result = *r;
    EXPECT_TRUE(result);
    return result.value_or(notice::TftpResult{});
  }
};

TEST(TftpTransfer, ReadsTheFirstFileOfANameAndWritesReplaceAndMoveToTheEnd) {
  Tftp net;
  net.store() = {FileData::text_file("a.cfg", "one"), FileData::text_file("b.cfg", "x"),
                 FileData::text_file("a.cfg", "two")};
  // Read twice to show that reading leaves the store as it was: "one", the first of the two files
  // called a.cfg, comes back both times.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(net.transfer("10.0.0.5", "a.cfg").file->text, "one");

  // Writing removes both old copies of a.cfg and appends the new file, so a, b, a becomes b, a.
  const notice::TftpResult written = net.transfer("10.0.0.5", "a.cfg", FileData::text_file("a.cfg", "new"));
  EXPECT_EQ(written.file, FileData::text_file("a.cfg", "new"));
  EXPECT_EQ(net.store(),
            (std::vector<FileData>{FileData::text_file("b.cfg", "x"), FileData::text_file("a.cfg", "new")}));

  const notice::TftpResult missing = net.transfer("10.0.0.5", "none.cfg");
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.error, "No such file or directory");
}

TEST(TftpTransfer, NoServiceMeansThreeRequestsAndATimeOutAfterSixSeconds) {
  // Two ways of having no service: a server with TFTP switched off, and a PC. Both drop the
  // request without an answer, so the router can end the job only by its own timer.
  for (const bool pc : {false, true}) {
    Tftp net;
    net.w.device(net.server).services.tftp_on = false;
    const std::vector<FileData> before = net.store();
    const uint64_t from = net.w.trace.next_seq;
    const uint64_t start = net.w.clock;
    const JobKey job = start_tftp_transfer(net.w, net.r1, ip(pc ? "10.0.1.6" : "10.0.0.5"), "x",
                                           FileData::text_file("x", "y"));
    // Requests go out at 0, 2 and 4 seconds, and the last one is given two seconds as well, which
    // puts the time-out at 6. The job is checked at 5.9 seconds and again at 6.1.
    net.run_us(5'900'000);
    EXPECT_FALSE(net.w.jobs.get(job)->finished);
    net.run_us(200'000);
    const JobNotices n = net.w.take_job_notices(job);
    ASSERT_TRUE(n.finished);
    EXPECT_EQ(std::get<notice::TftpResult>(n.notices.at(0)).error, "Timed out");
    std::vector<uint64_t> refused;
    for (const TraceRecord& r : net.records_at(pc ? net.pc : net.server, from))
      if (dropped(r) == "No TFTP service is running here.") refused.push_back((r.time - start) / 1'000'000);
    EXPECT_EQ(refused, (std::vector<uint64_t>{0, 2, 4}));
    // The transfer was a write, so an unchanged store shows that none of the three requests was
    // carried out.
    EXPECT_EQ(net.store(), before);
  }
}

TEST(TftpTransfer, OnlyTheServerAskedCanAnswerAtTheTransfersPort) {
  Tftp net;
  // With the real service silent, the job stays open and the answers handed in below are the ones
  // that decide it.
  net.w.device(net.server).services.tftp_on = false;
  const JobKey job = start_tftp_transfer(net.w, net.r1, ip("10.0.0.5"), "r.cfg", std::nullopt);
  // A copy of the whole job. Comparing it later shows that a rejected answer changed nothing at
  // all, not merely that the job is still running.
  const Job before = *net.w.jobs.get(job);
  const uint16_t port = std::get<TftpJob>(std::get<job::App>(before.kind).app).port;
  EXPECT_GE(port, 50000);
  EXPECT_LT(port, 60000);
  // A forged configuration from another host, and an answer at another port.
  tftp_client_reply(net.w, net.r1, ip("10.0.1.6"), port,
                    TftpData{FileData::text_file("r.cfg", "hostname Evil")});
  // The right server, but one port too high. Both address and port have to match, so this is
  // ignored just like the answer from the other host.
  tftp_client_reply(net.w, net.r1, ip("10.0.0.5"), port + 1, TftpData{FileData::text_file("r.cfg", "x")});
  EXPECT_EQ(*net.w.jobs.get(job), before);
  tftp_client_reply(net.w, net.r1, ip("10.0.0.5"), port,
                    TftpData{FileData::text_file("r.cfg", "hostname Good")});
  const JobNotices n = net.w.take_job_notices(job);
  ASSERT_TRUE(n.finished);
  EXPECT_EQ(std::get<notice::TftpResult>(n.notices.at(0)).file->text, "hostname Good");
}

TEST(TftpTransfer, AnswersThatDoNotFitTheTransferEndItWithAnError) {
  // `write` chooses the direction of the transfer, `answer` is what the client is given, and
  // `error` is the text it must report.
  struct Case {
    bool write;
    TftpMessage answer;
    std::string error;
  };
  const FileData file = FileData::text_file("f", "t");
  // An acknowledgement does not fit a read, data does not fit a write, and a request is no answer
  // to either. An error message ends the transfer with its own text, as "Disk full" does, except
  // that "File not found" is reported as "No such file or directory".
  const std::vector<Case> cases = {
      {false, TftpAck{"f"}, "Unexpected reply while transferring f"},
      {false, TftpReadRequest{"f"}, "Unexpected reply while transferring f"},
      {true, TftpData{file}, "Unexpected reply while transferring f"},
      {true, TftpWriteRequest{file}, "Unexpected reply while transferring f"},
      {true, TftpError{"Disk full"}, "Disk full"},
      {false, TftpError{"File not found"}, "No such file or directory"},
  };
  for (const Case& c : cases) {
    // Each case gets a world of its own, because the first answer that reaches the job finishes
    // it.
    Tftp net;
    net.w.device(net.server).services.tftp_on = false;
    const JobKey job =
        start_tftp_transfer(net.w, net.r1, ip("10.0.0.5"), "f", c.write ? std::optional{file} : std::nullopt);
    const uint16_t port = std::get<TftpJob>(std::get<job::App>(net.w.jobs.get(job)->kind).app).port;
    tftp_client_reply(net.w, net.r1, ip("10.0.0.5"), port, c.answer);
    const JobNotices n = net.w.take_job_notices(job);
    ASSERT_TRUE(n.finished) << c.error;
    // The whole result is compared, so a file delivered along with the error would fail the test
    // too.
    EXPECT_EQ(std::get<notice::TftpResult>(n.notices.at(0)), (notice::TftpResult{std::nullopt, c.error}));
  }
}

TEST(TftpTransfer, FlashUseIsSummedBeyondSixtyFourBits) {
  Tftp net;
  net.w.device(net.r1).flash = {FileData::sized("a", UINT64_MAX), FileData::sized("b", 2)};
  // In 64 bits this sum would wrap round to 1 and the flash would look almost empty. The cast
  // comes before the addition so that the expected value does not wrap either.
  EXPECT_EQ(flash_bytes_used(net.w, net.r1), static_cast<unsigned __int128>(UINT64_MAX) + 2);
  EXPECT_EQ(flash_capacity(net.w, net.r1), 255'744'000u);
  EXPECT_EQ(flash_capacity(net.w, net.sw), 64'016'384u);
  // A PC has no flash, which is reported as no value rather than as a capacity of zero.
  EXPECT_FALSE(flash_capacity(net.w, net.pc));
}

}  // namespace
}  // namespace qmx::test
