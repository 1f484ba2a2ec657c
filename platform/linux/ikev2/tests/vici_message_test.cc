/*
 * Checks the vici encoding in both directions: ViciWriter builds message bytes, ParseViciMessage
 * reads them back into nested sections, and the packet functions wrap a message with its type and,
 * for some types, a name. Round trips show that nothing is lost, and hand-made byte strings show
 * what the parser refuses. The writer reports misuse through ok(), which is asked after the chain
 * of calls is complete.
 */
#include "ikev2/vici_message.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::ikev2 {
namespace {

TEST(ViciMessageTest, NestedMessageSurvivesTheRoundTrip) {
  ViciWriter writer;
  // The calls change this same writer and can be chained. The binary value is given its length, 4,
  // since a plain literal would end at the zero byte.
  writer.Value("version", "2")
      .BeginSection("kestro")
      .List("remote_addrs", {"198.18.7.1", "198.18.7.9"})
      .BeginSection("local")
      .Value("auth", "eap-mschapv2")
      .EndSection()
      .List("empty", {})
      .EndSection()
      .Value("binary", std::string("a\0b\xff", 4));
  ASSERT_TRUE(writer.ok());
  auto parsed = ParseViciMessage(writer.bytes());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Get("version"), "2");
  EXPECT_EQ(parsed->Get("binary"), std::string("a\0b\xff", 4));
  const ViciSection& connection = parsed->sections.at("kestro");
  EXPECT_EQ(connection.lists.at("remote_addrs"), (std::vector<std::string>{"198.18.7.1", "198.18.7.9"}));
  EXPECT_TRUE(connection.lists.at("empty").empty());
  EXPECT_EQ(connection.sections.at("local").Get("auth"), "eap-mschapv2");
  // Get answers an absent key with an empty string, so it cannot tell a missing value from an
  // empty one.
  EXPECT_EQ(parsed->Get("missing"), "");
}

TEST(ViciMessageTest, AValueOfTheLargestLengthKeepsEveryByte) {
  const std::string value(kMaxViciValue, 'x');
  ViciWriter writer;
  writer.Value("data", value);
  ASSERT_TRUE(writer.ok());
  auto parsed = ParseViciMessage(writer.bytes());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Get("data"), value);
}

TEST(ViciMessageTest, WriterRefusesWhatTheProtocolCannotCarry) {
  struct Case {
    const char* name;
    ViciWriter writer;
  };
  // A chain ends in a reference to a temporary writer, and std::move lets the case take over its
  // contents before it is destroyed. The value inside a list is followed by a correct EndList, so
  // the writer must remember an earlier error.
  Case cases[] = {
      {"overlong value", std::move(ViciWriter().Value("k", std::string(kMaxViciValue + 1, 'v')))},
      {"overlong name", std::move(ViciWriter().Value(std::string(kMaxViciName + 1, 'k'), "v"))},
      {"empty name", std::move(ViciWriter().Value("", "v"))},
      {"section left open", std::move(ViciWriter().BeginSection("s"))},
      {"list closed as section", std::move(ViciWriter().BeginList("l").EndSection())},
      {"value inside a list", std::move(ViciWriter().BeginList("l").Value("k", "v").EndList())},
      {"item outside a list", std::move(ViciWriter().Item("v"))},
      {"end without begin", std::move(ViciWriter().EndSection())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.writer.ok());
  }
}

TEST(ViciMessageTest, MalformedStreamsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // In the first case 3 starts a value, 1 is the length of the name k, and 00 05 announces five
  // bytes where only two follow. Lengths are passed explicitly because of the zero bytes, and
  // literals are split before "ab" because a and b would be read as more hex digits. The section
  // inside a list is closed properly, leaving the nesting as its only error.
  const Case cases[] = {
      {"value longer than the stream", std::string("\x03\x01k\x00\x05" "ab", 7)},
      {"name longer than the stream", std::string("\x01\x09" "ab", 4)},
      {"section end at the top", std::string("\x02", 1)},
      {"section never closed", std::string("\x01\x01s", 3)},
      {"list never closed", std::string("\x04\x01l", 3)},
      {"item outside a list", std::string("\x05\x00\x01v", 4)},
      {"section inside a list", std::string("\x04\x01l\x01\x01s\x02\x06", 8)},
      {"unknown element", std::string("\x09", 1)},
      {"list end outside a list", std::string("\x06", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseViciMessage(c.bytes));
  }
}

TEST(ViciMessageTest, DeepNestingIsRefused) {
  std::string bytes;
  // A hundred sections are opened and all closed again, so the stream is balanced and only its
  // depth can be the reason for refusal.
  for (int i = 0; i < 100; ++i) bytes += std::string("\x01\x01s", 3);
  for (int i = 0; i < 100; ++i) bytes += '\x02';
  EXPECT_FALSE(ParseViciMessage(bytes));
}

TEST(ViciPacketTest, NamedAndUnnamedPacketsRoundTrip) {
  struct Case {
    ViciPacketType type;
    const char* expectedName;  // unnamed types drop the name they are given
  };
  const Case cases[] = {
      {ViciPacketType::CommandRequest, "initiate"}, {ViciPacketType::EventRegister, "initiate"},
      {ViciPacketType::Event, "initiate"},          {ViciPacketType::CommandResponse, ""},
      {ViciPacketType::EventConfirm, ""},
  };
  const std::string message = ViciWriter().Value("success", "yes").bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The same name is passed for every type; a command response and an event confirmation have no
    // place for it, so it comes back empty while the message stays whole.
    auto packet = ParseViciPacketBody(ViciPacketBody(c.type, "initiate", message));
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->type, c.type);
    EXPECT_EQ(packet->name, c.expectedName);
    EXPECT_EQ(packet->message, message);
  }
}

TEST(ViciPacketTest, BrokenBodiesAreRefused) {
  // An empty body lacks even the type byte; the last one announces a name of five bytes and holds
  // two.
  EXPECT_FALSE(ParseViciPacketBody(""));
  EXPECT_FALSE(ParseViciPacketBody(std::string("\x08", 1)));          // no such type
  EXPECT_FALSE(ParseViciPacketBody(std::string("\x07\x05" "ab", 4)));  // event name past the end
}

}  // namespace
}  // namespace platform::ikev2
