#include "pdu/tcp.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace qmx {
namespace {

TEST(TcpFlags, NamesInFixedOrderJoinedByPlus) {
  EXPECT_EQ((TcpFlags{.syn = true, .ack = true}).to_text(), "SYN+ACK");
  EXPECT_EQ((TcpFlags{.ack = true, .psh = true}).to_text(), "ACK+PSH");
  EXPECT_EQ((TcpFlags{.syn = true}).to_text(), "SYN");
  EXPECT_EQ((TcpFlags{.rst = true}).to_text(), "RST");
  EXPECT_EQ((TcpFlags{true, true, true, true, true}).to_text(), "SYN+ACK+FIN+RST+PSH");
  EXPECT_EQ(TcpFlags{}.to_text(), "");
}

TEST(FileData, Constructors) {
  FileData t = FileData::text_file("notes.txt", "hello");
  EXPECT_EQ(t, (FileData{"notes.txt", 5, "hello"}));
  // The size is the UTF-8 byte length, not the character count.
  EXPECT_EQ(FileData::text_file("a", "\xc3\xa9").size, 2u);
  EXPECT_EQ(FileData::sized("c2960.bin", 4670455), (FileData{"c2960.bin", 4670455, std::nullopt}));
}

TEST(TcpPayload, ByteSize) {
  const std::string s10(10, 'x');
  const std::string s2000(2000, 'x');
  Mail mail{"a@x", "b@x", "hi", std::string(30, 'b')};
  struct Case {
    const char* what;
    TcpPayload payload;
    uint16_t size;
  };
  const Case cases[] = {
      {"none", TcpNone{}, 0},
      {"http get", HttpRequest{"www", "/index.html", std::nullopt, "c=1"}, 3 + 11 + 40},
      {"http post", HttpRequest{"www", "/", "a=1", std::nullopt}, 3 + 1 + 3 + 40},
      {"http response short", HttpResponse{200, s10, std::nullopt}, 70},
      {"http response long", HttpResponse{200, s2000, std::nullopt}, 1460},
      {"term input", TermInput{"show ip route", false}, 15},
      {"term echo", TermEcho{true}, 64},
      {"tacacs", TacacsMessage{TacacsReply{TacacsStatus::Fail}}, 40},
      {"ftp put", FtpCommand{FtpPut{FileData::sized("f", 100)}}, 120},
      {"ftp put huge", FtpCommand{FtpPut{FileData::sized("f", 5000)}}, 1460},
      {"ftp put u64 max", FtpCommand{FtpPut{FileData::sized("f", std::numeric_limits<uint64_t>::max())}},
       1460},
      {"ftp user", FtpCommand{FtpUserCommand{"bob"}}, 20},
      {"ftp quit", FtpCommand{FtpQuit{}}, 20},
      {"ftp reply file", FtpReply{150, "ok", FileData::sized("f", 10), {}}, 30},
      {"ftp reply file u64 max",
       FtpReply{150, "ok", FileData::sized("f", std::numeric_limits<uint64_t>::max()), {}}, 1460},
      {"ftp reply listing", FtpReply{226, "done", std::nullopt, {{"a", 1}, {"b", 2}}}, 4 + 80 + 6},
      {"smtp send", SmtpSend{mail}, 2 + 30 + 80},
      {"smtp reply", SmtpReply{250, "OK"}, 8},
      {"pop3 request", Pop3Request{"u", "p"}, 40},
      {"pop3 reply 7 mails", Pop3Reply{true, "", std::vector<Mail>(7, mail)}, 1460},
      {"pop3 reply 2 mails", Pop3Reply{true, "", std::vector<Mail>(2, mail)}, 460},
      {"iot register", IotMessage{IotRegister{"lamp", "Light", 7, "u", "p", {{"on", "1"}, {"dim", "5"}}}},
       4 + 32 + 60},
      {"iot registered", IotMessage{IotRegistered{true, "welcome"}}, 15},
      {"iot update", IotMessage{IotUpdate{{{"on", "0"}}}}, 24},
      {"iot ack", IotMessage{IotAck{}}, 4},
      {"iot command", IotMessage{IotCommand{"on", "1"}}, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(tcp_payload_byte_size(c.payload), c.size) << c.what;
}

TEST(TcpPayload, UncappedSizesSaturateInsteadOfWrapping) {
  EXPECT_EQ(tcp_payload_byte_size(TermInput{std::string(70000, 'x'), false}), 65535);
  EXPECT_EQ(tcp_payload_byte_size(SmtpReply{250, std::string(65530, 'x')}), 65535);
}

}  // namespace
}  // namespace qmx
