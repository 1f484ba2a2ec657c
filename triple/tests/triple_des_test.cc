/*
 * Holds TripleDes to fixed answers first, then to properties that need none. The answer tables run
 * in both directions, and again with the parity bit of each key byte flipped. The properties are
 * that the directions undo each other, that complements give complements, that one buffer can
 * serve as input and output, and that threads get what a serial run gets. Keys and blocks are byte
 * arrays; the helpers build them from hexadecimal text and turn results back into it, so that a
 * failed comparison prints readable digits.
 */
#include "triple/triple_des.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Block = std::array<unsigned char, 8>;
using Key = std::array<unsigned char, 16>;

// The cipher takes any non-zero value as encipher; 1 is just the value these tests pass by
// default.
constexpr int kEncipher = 1;
constexpr int kDecipher = 0;

// Reads the first 2 * N digits and ignores any after them, so the caller picks N to fit the text:
// 8 for a block or a single key, 16 for a key pair. Too short a text, or a pair that does not
// start with a hexadecimal digit, makes substr or stoi throw, which fails the test.
template <std::size_t N>
std::array<unsigned char, N> FromHex(std::string_view digits) {
  std::array<unsigned char, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) {
    // stoi needs a std::string, hence the copy. The pair "8A" becomes 138, which fits a byte as
    // two digits give at most 255.
    const std::string pair(digits.substr(2 * i, 2));
    bytes[i] = static_cast<unsigned char>(std::stoi(pair, nullptr, 16));
  }
  return bytes;
}

// The digits are upper case because results are compared as text with the tables, where "8a" and
// "8A" would differ. The byte 0x8A gives index 8, then index 10, which is 'A'.
template <std::size_t N>
std::string ToHex(const std::array<unsigned char, N>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (const unsigned char byte : bytes) {
    digits += kDigits[byte >> 4];
    digits += kDigits[byte & 0xF];
  }
  return digits;
}

// With K1 == K2 the middle pass undoes the first, so the call is single DES under K1.
Key SingleDesKey(std::string_view digits) {
  const auto half = FromHex<8>(digits);
  Key key{};
  for (std::size_t i = 0; i < 8; ++i) {
    // A key starting with "13" gets 0x13 at index 0 and again at index 8.
    key[i] = half[i];
    key[8 + i] = half[i];
  }
  return key;
}

// Input and output are separate buffers here, which makes this the reference for the test that
// passes one buffer as both.
Block Cipher(const Key& key, const Block& in, int encrypt) {
  Block out{};
  TripleDes(key.data(), in.data(), out.data(), encrypt);
  return out;
}

// The views point into string literals, so they outlive each use. A key has 16 digits in the
// single-DES table and 32 in the two-key table; plain and cipher have 16 upper-case digits, since
// they are compared as text. The source appears only in failure messages.
struct KnownAnswer {
  std::string_view source;
  std::string_view key;
  std::string_view plain;
  std::string_view cipher;
};

// Published single-DES answers; every one was also confirmed with OpenSSL's des-ecb.
constexpr KnownAnswer kDesAnswers[] = {
    {"classic worked example", "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"classic worked example, zero result", "0E329232EA6D0D73", "8787878787878787",
     "0000000000000000"},
    {"FIPS 81 ECB example", "0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"SP 800-17 B.1 variable plaintext, first bit", "0101010101010101", "8000000000000000",
     "95F8A5E5DD31D900"},
    {"SP 800-17 B.1 variable plaintext, second bit", "0101010101010101", "4000000000000000",
     "DD7F121CA5015619"},
    {"SP 800-17 B.1 variable plaintext, last bit", "0101010101010101", "0000000000000001",
     "166B40B44ABA4BD6"},
    {"SP 800-17 B.2 variable key, first bit", "8001010101010101", "0000000000000000",
     "95A8D72813DAA94D"},
    {"SP 800-17 B.2 variable key, second bit", "4001010101010101", "0000000000000000",
     "0EEC1487DD8C26D5"},
    {"SP 800-17 B.2 variable key, last bit", "0101010101010102", "0000000000000000",
     "869EFD7F9F265A09"},
    {"SP 800-17 B.3 permutation", "1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
    {"SP 800-17 B.3 permutation", "1007103489988020", "0000000000000000", "0C0CC00C83EA48FD"},
    // Table B.4 together reaches every entry of every S-box.
    {"SP 800-17 B.4 substitution", "7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"SP 800-17 B.4 substitution", "0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
    {"SP 800-17 B.4 substitution", "07A1133E4A0B2686", "0248D43806F67172", "868EBB51CAB4599A"},
    {"SP 800-17 B.4 substitution", "3849674C2602319E", "51454B582DDF440A", "7178876E01F19B2A"},
    {"SP 800-17 B.4 substitution", "04B915BA43FEB5B6", "42FD443059577FA2", "AF37FB421F8C4095"},
    {"SP 800-17 B.4 substitution", "0113B970FD34F2CE", "059B5E0851CF143A", "86A560F10EC6D85B"},
    {"SP 800-17 B.4 substitution", "0170F175468FB5E6", "0756D8E0774761D2", "0CD3DA020021DC09"},
    {"SP 800-17 B.4 substitution", "43297FAD38E373FE", "762514B829BF486A", "EA676B2CB7DB2B7A"},
    {"SP 800-17 B.4 substitution", "07A7137045DA2A16", "3BDD119049372802", "DFD64A815CAF1A0F"},
    {"SP 800-17 B.4 substitution", "04689104C2FD3B2F", "26955F6835AF609A", "5C513C9C4886C088"},
    {"SP 800-17 B.4 substitution", "37D06BB516CB7546", "164D5E404F275232", "0A2AEEAE3FF4AB77"},
    {"SP 800-17 B.4 substitution", "1F08260D1AC2465E", "6B056E18759F5CCA", "EF1BF03E5DFA575A"},
    {"SP 800-17 B.4 substitution", "584023641ABA6176", "004BD6EF09176062", "88BF0DB6D70DEE56"},
    {"SP 800-17 B.4 substitution", "025816164629B007", "480D39006EE762F2", "A1F9915541020B56"},
    {"SP 800-17 B.4 substitution", "49793EBC79B3258F", "437540C8698F3CFA", "6FBF1CAFCFFD0556"},
    {"SP 800-17 B.4 substitution", "4FB05E1515AB73A7", "072D43A077075292", "2F22E49BAB7CA1AC"},
    {"SP 800-17 B.4 substitution", "49E95D6D4CA229BF", "02FE55778117F12A", "5A6B612CC26CCE4A"},
    {"SP 800-17 B.4 substitution", "018310DC409B26D6", "1D9D5C5018F728C2", "5F4C038ED12B2E41"},
    {"SP 800-17 B.4 substitution", "1C587F1C13924FEF", "305532286D6F295A", "63FAC0D034D9F793"},
};

// Two-key answers (key is K1 then K2), computed with OpenSSL's des-ede in ECB mode without
// padding. The first two use K1, K2 and the first plaintext block of the SP 800-67 example.
constexpr KnownAnswer kTwoKeyAnswers[] = {
    {"SP 800-67 example keys", "0123456789ABCDEF23456789ABCDEF01", "5468652071756663",
     "C44862F70CF2FBDC"},
    {"SP 800-67 example keys, arbitrary block deciphered", "0123456789ABCDEF23456789ABCDEF01",
     "DBA49A08CF7691EB", "0123456789ABCDEF"},
    {"worked-example keys", "133457799BBCDFF10E329232EA6D0D73", "0123456789ABCDEF",
     "055152350CD7A4BB"},
    {"substitution-table keys", "7CA110454A1A6E570131D9619DC1376E", "01A1D6D039776742",
     "B76FAB4FBDBDB767"},
    {"the build's default system key", "4B7A51E09FD2C86E0D3F7A9154BE26C8", "312E322E332E3020",
     "4D3AFB93ED65F6F8"},
    {"all-zero K1, all-one K2", "0101010101010101FEFEFEFEFEFEFEFE", "0000000000000000",
     "9295B59BB384736E"},
};

// Takes the key as bytes, apart from the answer's own text, so a caller can widen it to two halves
// or flip its parity first. Each direction starts from the table and not from the other's result,
// so two errors that cancel out still show.
void ExpectAnswer(const Key& key, const KnownAnswer& answer) {
  const auto plain = FromHex<8>(answer.plain);
  const auto cipher = FromHex<8>(answer.cipher);
  EXPECT_EQ(ToHex(Cipher(key, plain, kEncipher)), answer.cipher);
  EXPECT_EQ(ToHex(Cipher(key, cipher, kDecipher)), answer.plain);
}

// Works on its own copy and changes the lowest bit of all 16 bytes, so 0x13 becomes 0x12 and 0x01
// becomes 0x00.
Key WithParityFlipped(Key key) {
  for (unsigned char& byte : key) byte ^= 0x01;
  return key;
}

TEST(TripleDesKnownAnswerTest, SingleDesWhenBothKeysAreEqual) {
  for (const KnownAnswer& answer : kDesAnswers) {
    SCOPED_TRACE(std::string(answer.source) + ", key " + std::string(answer.key));
    ExpectAnswer(SingleDesKey(answer.key), answer);
  }
}

TEST(TripleDesKnownAnswerTest, TwoKeyEde) {
  for (const KnownAnswer& answer : kTwoKeyAnswers) {
    SCOPED_TRACE(std::string(answer.source) + ", key " + std::string(answer.key));
    ExpectAnswer(FromHex<16>(answer.key), answer);
  }
}

// The expected answers stay those of the unflipped keys, so a parity bit that reached a subkey
// would show as a wrong block.
TEST(TripleDesKnownAnswerTest, ParityBitsAreIgnored) {
  for (const KnownAnswer& answer : kDesAnswers) {
    SCOPED_TRACE(std::string(answer.source) + ", key " + std::string(answer.key));
    ExpectAnswer(WithParityFlipped(SingleDesKey(answer.key)), answer);
  }
  for (const KnownAnswer& answer : kTwoKeyAnswers) {
    SCOPED_TRACE(std::string(answer.source) + ", key " + std::string(answer.key));
    ExpectAnswer(WithParityFlipped(FromHex<16>(answer.key)), answer);
  }
}

TEST(TripleDesKnownAnswerTest, AnyNonZeroDirectionEnciphers) {
  const KnownAnswer& answer = kTwoKeyAnswers[0];
  const Key key = FromHex<16>(answer.key);
  const auto plain = FromHex<8>(answer.plain);
  // Each value trips a different shortcut: 2 a comparison with 1, -1 a test for greater than zero,
  // and 0x100 a cut to the low byte, which would leave 0 and decipher.
  for (const int encrypt : {2, -1, 0x100, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("encrypt = " + std::to_string(encrypt));
    EXPECT_EQ(ToHex(Cipher(key, plain, encrypt)), answer.cipher);
  }
}

struct Case {
  Key key;
  Block block;
};

// A fixed seed repeats the same cases on each run with a given standard library, so a failure can
// be reproduced. One generator feeds all the cases, 16 draws for a key and then 8 for its block;
// changing that order changes the cases.
std::vector<Case> RandomCases(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  // The distribution draws int because the standard does not allow character types here; the range
  // 0 to 255 makes the casts below lossless.
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<Case> cases(count);
  for (Case& c : cases) {
    for (unsigned char& b : c.key) b = static_cast<unsigned char>(byte(random));
    for (unsigned char& b : c.block) b = static_cast<unsigned char>(byte(random));
  }
  return cases;
}

std::string Describe(const Case& c) { return "key " + ToHex(c.key) + ", block " + ToHex(c.block); }

TEST(TripleDesPropertyTest, EachDirectionUndoesTheOther) {
  for (const Case& c : RandomCases(0x4B657374, 2000)) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(ToHex(Cipher(c.key, Cipher(c.key, c.block, kEncipher), kDecipher)), ToHex(c.block));
    // Deciphering first is a separate check: it takes the passes in the other order, D E D and
    // then E D E.
    EXPECT_EQ(ToHex(Cipher(c.key, Cipher(c.key, c.block, kDecipher), kEncipher)), ToHex(c.block));
  }
}

// DES maps the complements of key and block to the complement of its result, and so does
// each pass of the triple; a wrong expansion or a misplaced subkey bit breaks this.
TEST(TripleDesPropertyTest, ComplementOfKeyAndBlockGivesComplement) {
  // Takes its argument by value and of any array type, so it serves 16-byte keys and 8-byte blocks
  // and leaves the case unchanged. The ~ works on an int, so the cast keeps the low byte: 0x0F
  // becomes 0xF0.
  auto complement = [](auto bytes) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(~b);
    return bytes;
  };
  for (const Case& c : RandomCases(0x436F6D70, 500)) {
    SCOPED_TRACE(Describe(c));
    for (const int encrypt : {kEncipher, kDecipher}) {
      EXPECT_EQ(ToHex(Cipher(complement(c.key), complement(c.block), encrypt)),
                ToHex(complement(Cipher(c.key, c.block, encrypt))));
    }
  }
}

TEST(TripleDesPropertyTest, SameBufferForInputAndOutput) {
  for (const Case& c : RandomCases(0x53616D65, 200)) {
    SCOPED_TRACE(Describe(c));
    for (const int encrypt : {kEncipher, kDecipher}) {
      // A fresh copy for each direction, since the call overwrites it and the second direction
      // must start from the original block.
      Block in_place = c.block;
      TripleDes(c.key.data(), in_place.data(), in_place.data(), encrypt);
      EXPECT_EQ(ToHex(in_place), ToHex(Cipher(c.key, c.block, encrypt)));
    }
  }
}

TEST(TripleDesConcurrencyTest, ThreadsGetTheSerialResults) {
  const std::vector<Case> cases = RandomCases(0x54687265, 2000);
  std::vector<Block> serial;
  // The lowest bit of the block's first byte picks the direction: 0x31 enciphers, 0x2E deciphers.
  // The threads must use the same rule for their results to be comparable.
  for (const Case& c : cases) serial.push_back(Cipher(c.key, c.block, c.block[0] & 1));

  // Each thread walks the cases several times from a different starting point, so different
  // keys and directions run at the same moment.
  constexpr int kThreads = 4;
  constexpr int kLaps = 10;
  // All rows have their full size before a thread starts. Each thread writes only to its own row
  // and nothing is resized, so no lock is needed.
  std::vector<std::vector<Block>> results(kThreads, std::vector<Block>(cases.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index t is captured by value, because the loop changes it while earlier threads are
    // still running.
    threads.emplace_back([&cases, &results, t] {
      for (std::size_t n = 0; n < kLaps * cases.size(); ++n) {
        // With 2000 cases the four threads start at 0, 500, 1000 and 1500. The remainder wraps
        // them around: thread 1 reaches case 0 at n = 1500.
        const std::size_t i = (n + t * cases.size() / kThreads) % cases.size();
        const Case& c = cases[i];
        TripleDes(c.key.data(), c.block.data(), results[t][i].data(), c.block[0] & 1);
      }
    });
  }
  // The results may be read only after all threads have been joined; the vectors they refer to
  // must outlive them too.
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (results[t][i] != serial[i]) {
        ADD_FAILURE() << "thread " << t << " differs first at " << Describe(cases[i]);
        // Stops at a thread's first difference to keep the output short; the other threads are
        // still checked.
        break;
      }
    }
  }
}

}  // namespace
