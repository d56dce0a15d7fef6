// The FTP server and the client's session job: greeting, login, rights,
// the file store commands, QUIT and the answer time-out.
#include <gtest/gtest.h>

#include "sim/services/tcp_fixture.h"

namespace qmx::test {
namespace {

// Drives an FTP client job against the server one command at a time and checks the reply, the
// server's file store and the end of the session. Construction opens the session and takes its
// first notices; each later send queues a command, runs up to a second of simulated time and picks
// the reply out of the notices. Most file commands need a login first. Tests edit the server's
// accounts and files directly between commands, and the next reply shows the effect.
struct FtpSession : PcAndServer {
  JobKey job;
  std::vector<JobNotice> opening;

  FtpSession() {
    job = start_ftp_session(w, pc, server_ip);
    // Taking these notices here keeps the greeting from being mistaken for the reply to the first
    // command.
    opening = take(job, 1'000'000);
  }

  // Sends the command and returns the reply (code 0 when none came).
  FtpReply send(FtpCommand command) {
    EXPECT_TRUE(ftp_send_command(w, job, std::move(command)));
    // Kept in a member so that a test can also check for the job's end and its errors, which the
    // returned reply does not show.
    last = take(job, 1'000'000);
    const auto* r = find_notice<notice::FtpReply>(last);
    return r ? r->reply : FtpReply{};
  }
  void login() {
    send(FtpUserCommand{"ruvel"});
    // ASSERT_EQ needs a function returning void, and on failure it leaves only this function; the
    // calling test carries on.
    ASSERT_EQ(send(FtpPass{"ruvel"}).code, 230);
  }
  // Lists names in store order with duplicates kept, so tests can see where a file was put.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const FileData& f : w.device(server).services.tftp_files) out.push_back(f.name);
    return out;
  }

  std::vector<JobNotice> last;
};

TEST(FtpService, TheServerGreetsANewSession) {
  FtpSession s;
  // Must stop the test on failure, as both entries are indexed below.
  ASSERT_GE(s.opening.size(), 2u);
  EXPECT_EQ(s.opening[0], JobNotice{(notice::Connected{s.server_ip, 21})});
  const auto* greeting = std::get_if<notice::FtpReply>(&s.opening[1]);
  ASSERT_NE(greeting, nullptr);
  EXPECT_EQ(greeting->reply.code, 220);
  EXPECT_EQ(greeting->reply.text, "Welcome to the simulated FTP server");
  EXPECT_TRUE(s.noted("FTP: greet the client (220)."));
  EXPECT_TRUE(s.noted("FTP reply 220 Welcome to the simulated FTP server."));
}

TEST(FtpService, LoginRules) {
  struct Step {
    FtpCommand command;
    uint16_t code;
    std::string_view text;
  };
  // All steps run in one session and each depends on the login state left by those before, so
  // their order matters.
  const std::vector<Step> steps = {
      {FtpPass{"ruvel"}, 530, "Login incorrect"},  // no USER yet
      {FtpList{}, 530, "Not logged in"},
      {FtpUserCommand{"Ruvel"}, 331, "Username ok, need password"},
      {FtpPass{"ruvel"}, 530, "Login incorrect"},  // names are compared exactly
      {FtpUserCommand{"ruvel"}, 331, "Username ok, need password"},
      {FtpPass{"wrong"}, 530, "Login incorrect"},
      {FtpPass{"ruvel"}, 530, "Login incorrect"},  // the wrong PASS cleared the user
      {FtpUserCommand{"ruvel"}, 331, "Username ok, need password"},
      {FtpPass{"ruvel"}, 230, "Logged in"},
      {FtpList{}, 226, "Directory listing complete"},
      {FtpUserCommand{"ruvel"}, 331, "Username ok, need password"},
      {FtpList{}, 530, "Not logged in"},  // a new USER needs a new PASS
  };
  FtpSession s;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const FtpReply r = s.send(steps[i].command);
    EXPECT_EQ(r.code, steps[i].code) << "step " << i;
    EXPECT_EQ(r.text, steps[i].text) << "step " << i;
  }
  EXPECT_TRUE(s.noted("FTP: reply 530 Not logged in."));
  EXPECT_TRUE(s.noted("FTP: send LIST."));
}

TEST(FtpService, RightsAreReadAtEveryCommand) {
  FtpSession s;
  s.login();
  // This reference points into the account list and is dead once the list is cleared below.
  FtpUser& account = s.services().ftp_users.at(0);
  account.read = false;
  // The file does not exist, yet the reply is about permission: the right is checked before the
  // store is searched.
  EXPECT_EQ(s.send(FtpGet{"no-such-file"}).text, "Permission denied");
  account.read = true;
  EXPECT_EQ(s.send(FtpGet{"no-such-file"}).text, "File not found");
  // Removing the account revokes a login already made, from the next command on.
  s.services().ftp_users.clear();
  EXPECT_EQ(s.send(FtpList{}).text, "Not logged in");
}

TEST(FtpService, TheFileStoreCommands) {
  FtpSession s;
  // Two files share a name but differ in content, to show that GET takes the first while DELETE
  // removes both.
  s.services().tftp_files = {FileData{"a.txt", 3, "aaa"}, FileData{"b.txt", 1, "b"}, FileData{"a.txt", 1, "x"}};
  s.login();

  FtpReply r = s.send(FtpGet{"a.txt"});
  EXPECT_EQ(r.code, 226);
  EXPECT_EQ(r.file, (FileData{"a.txt", 3, "aaa"}));  // the first of the name

  EXPECT_EQ(s.send(FtpDelete{"a.txt"}).text, "Deleted file a.txt successfully");
  EXPECT_EQ(s.names(), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(s.send(FtpDelete{"a.txt"}).code, 550);

  EXPECT_EQ(s.send(FtpPut{FileData{"c.txt", 2, "cc"}}).text, "File upload successful");
  EXPECT_EQ(s.send(FtpPut{FileData{"b.txt", 5, "bbbbb"}}).code, 226);  // replaces, moves to the end
  // From b.txt alone, the first PUT gives b.txt, c.txt; the second drops the old b.txt and appends
  // the new one, giving c.txt, b.txt.
  EXPECT_EQ(s.names(), (std::vector<std::string>{"c.txt", "b.txt"}));

  EXPECT_EQ(s.send(FtpRename{"c.txt", "b.txt"}).text, "Renamed file successfully");
  EXPECT_EQ(s.send(FtpRename{"zzz", "y"}).text, "File not found");
  r = s.send(FtpList{});
  // Renaming onto an existing name replaces nothing: the former c.txt keeps its place and its size
  // 2, beside the b.txt of size 5.
  EXPECT_EQ(r.listing, (std::vector<FtpListingEntry>{{"b.txt", 2}, {"b.txt", 5}}));

  s.services().tftp_files.clear();
  r = s.send(FtpList{});
  // An empty store is still a successful listing, not an error.
  EXPECT_EQ(r.code, 226);
  EXPECT_TRUE(r.listing.empty());
}

TEST(FtpService, QuitClosesTheSession) {
  FtpSession s;
  const FtpReply r = s.send(FtpQuit{});
  EXPECT_EQ(r.code, 221);
  EXPECT_EQ(r.text, "Service closing control connection.");
  EXPECT_TRUE(done(s.last));
  EXPECT_TRUE(errors(s.last).empty());
  // Gives both ends time to finish closing TCP before their connections are checked.
  s.run_seconds(1);
  EXPECT_TRUE(s.table(s.pc).conns.empty());
  EXPECT_TRUE(device_live_connections(s.w, s.server).empty());
  // A finished job accepts no more commands.
  EXPECT_FALSE(ftp_send_command(s.w, s.job, FtpList{}));
}

TEST(FtpService, AnUnansweredCommandLosesTheConnectionAnIdleSessionNever) {
  FtpSession s;
  // A minute without commands brings no notice, so the answer time-out runs only while a command
  // is waiting.
  s.run_seconds(60);
  EXPECT_TRUE(s.take(s.job).empty());
  s.w.disconnect(s.server_link);
  // The command is still accepted after the link is cut, since the client has not yet noticed the
  // loss.
  ASSERT_TRUE(ftp_send_command(s.w, s.job, FtpList{}));
  // 4.9 s and then 0.2 s more bracket a limit of five seconds.
  EXPECT_FALSE(done(s.take(s.job, 4'900'000)));
  const std::vector<JobNotice> got = s.take(s.job, 200'000);
  EXPECT_EQ(errors(got), std::vector<std::string>{"connection lost"});
  EXPECT_TRUE(done(got));
}

TEST(FtpService, TheDefaultAccountIsAnOrdinaryAccount) {
  FtpSession s;
  // With the list empty, the name and password that normally work are refused, so the account
  // exists only as an entry there.
  s.services().ftp_users.clear();
  s.send(FtpUserCommand{"ruvel"});
  EXPECT_EQ(s.send(FtpPass{"ruvel"}).code, 530);
}

}  // namespace
}  // namespace qmx::test
