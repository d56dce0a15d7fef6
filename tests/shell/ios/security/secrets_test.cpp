/*
 * Checks how passwords are stored, read back and typed, from the hash functions up to a replayed
 * configuration. The type 5 tests hash a password with a seed and verify typed text against the
 * stored string, which carries its own salt. The type 7 tests go through a reversible encoding
 * that carries its offset in front. The argument parser builds on both, since it must tell plain,
 * hashed and encoded forms apart. The last test replays whole configuration texts on a fresh
 * device.
 */
#include "shell/ios/security/secrets.h"

#include <gtest/gtest.h>

#include "shell/ios/replay.h"
#include "shell/ios/running_config/type7.h"
#include "shell/session_fixture.h"

namespace qmx::test {
namespace {

TEST(Secrets, KnownSecretVerifiesOnlyItsPassword) {
  const std::string stored = "$1$abcd$TeIRq/0seWAp1LtY593fc1";
  EXPECT_TRUE(verify_password(stored, "class"));
  for (const char* typed : {"Class", "class ", "", "clas"}) EXPECT_FALSE(verify_password(stored, typed)) << typed;
}

TEST(Secrets, MalformedStoredFormsNeverMatch) {
  // The bare word equals the typed password and still fails, so there is no fallback to comparing
  // plain text. The others lack the hash, carry another scheme number, have text before the first
  // "$", or have no "$" parts at all.
  for (const char* stored : {"class", "$1$abcd", "$2$abcd$TeIRq/0seWAp1LtY593fc1", "x$1$abcd$TeIRq/0seWAp1LtY593fc1",
                             "070C285F4D06"}) {
    EXPECT_FALSE(verify_password(stored, "class")) << stored;
  }
  // Parts after the hash are ignored.
  EXPECT_TRUE(verify_password("$1$abcd$TeIRq/0seWAp1LtY593fc1$extra", "class"));
}

TEST(Secrets, HashingTwiceSaltsApartAndBothVerify) {
  const std::string a = type5_hash("Lab-2024", 1);
  const std::string b = type5_hash("Lab-2024", 2);
  EXPECT_NE(a, b);
  // The 30 characters are "$1$" (3), a salt of 4, one "$" and a hash of 22.
  EXPECT_EQ(a.size(), 30u);
  EXPECT_TRUE(a.starts_with("$1$"));
  EXPECT_TRUE(verify_password(a, "Lab-2024"));
  EXPECT_TRUE(verify_password(b, "Lab-2024"));
  EXPECT_FALSE(verify_password(a, "lab-2024"));
  // The last hash character carries only the top two bits.
  EXPECT_NE(std::string("./01").find(a.back()), std::string::npos);
}

TEST(Type7, DecodesWhatItEncodesAndRefusesMalformedTexts) {
  for (const char* clear : {"", "lab42", "Lab pass 2024!"}) {
    // The decoder is never told the offset; it reads it from the first two digits.
    for (uint8_t offset : {0, 7, 15}) {
      EXPECT_EQ(type7_decode(type7_encode(clear, offset)), std::optional<std::string>(clear));
    }
  }
  // An empty password leaves just the two offset digits.
  EXPECT_EQ(type7_encode("", 3), "03");
  // Refused are texts too short for an offset, an odd digit left over, and characters that are not
  // digits where digits must stand.
  for (const char* bad : {"", "0", "070", "0G22", "xx22", "07+"}) EXPECT_FALSE(type7_decode(bad)) << bad;
  // "+d" reads as the digit d, in the offset and in the bytes.
  const std::string encoded = type7_encode("a", 5);
  EXPECT_EQ(type7_decode("+5" + encoded.substr(2)), std::optional<std::string>("a"));
}

TEST(Secrets, PasswordArgumentForms) {
  struct Case {
    const char* text;
    AllowType5 allow;
    std::string want;
    bool hashed;
  };
  // This string must outlive the table, whose rows keep only a pointer to its characters.
  const std::string seven = "7 " + type7_encode("lab1", 2);
  // Plain text is trimmed, but after "0 " everything is kept, so a second space belongs to the
  // password. AllowType5 decides the rest: with Yes a "5 " form is a hash and a "7 " form stays
  // literal text; with No it is the other way round. A lone "7" has nothing after it and is itself
  // the password.
  const Case cases[] = {
      {"  plain  ", AllowType5::Yes, "plain", false},
      {"0  spaced", AllowType5::No, " spaced", false},
      {"5 $1$ab$cd", AllowType5::Yes, "$1$ab$cd", true},
      {"5 $1$ab$cd", AllowType5::No, "5 $1$ab$cd", false},
      {seven.c_str(), AllowType5::No, "lab1", false},
      {seven.c_str(), AllowType5::Yes, seven, false},
      {"7", AllowType5::No, "7", false},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_password_argument(c.text, c.allow);
    ASSERT_TRUE(std::holds_alternative<PasswordArgument>(parsed)) << c.text;
    EXPECT_EQ(std::get<PasswordArgument>(parsed).text, c.want) << c.text;
    EXPECT_EQ(std::get<PasswordArgument>(parsed).hashed, c.hashed) << c.text;
  }
  // Offset 07 followed by a single digit is no whole byte, so the result holds the error text
  // instead of a password.
  EXPECT_EQ(std::get<std::string>(parse_password_argument("7 071", AllowType5::No)), kInvalidEncrypted);
}

TEST(KeyReplay, BareKeyGenerationNeverEatsTheNextCommand) {
  struct Case {
    const char* text;
    uint16_t modulus;
    const char* hostname;
  };
  // Only a number or a blank line after the key command is taken as its answer. Any other line
  // leaves the modulus at 512 and runs as a command, and so does the end of the text, where the
  // hostname stays "Router".
  const Case cases[] = {
      {"ip domain-name lab.local\ncrypto key generate rsa\nhostname R9", 512, "R9"},
      {"ip domain-name lab.local\ncrypto key generate rsa\n1024\nhostname R9", 1024, "R9"},
      {"ip domain-name lab.local\ncrypto key generate rsa\n\nhostname R9", 512, "R9"},
      {"ip domain-name lab.local\ncrypto key generate rsa", 512, "Router"},
  };
  for (const Case& c : cases) {
    ConsoleFixture f;
    apply_config_text(f.world, f.dev, c.text);
    EXPECT_EQ(f.device().ios.rsa_modulus, std::optional<uint16_t>(c.modulus)) << c.text;
    EXPECT_EQ(f.device().ios.hostname, c.hostname) << c.text;
  }
}

}  // namespace
}  // namespace qmx::test
