#include "triple/triple_des.h"

#include "des_block.h"
#include "des_key_schedule.h"

using triple::des::Direction;

KESTRO_EXPORT int TripleDes(const unsigned char* key, const unsigned char* in,
                            unsigned char* out, int encrypt) {
  const bool enciphering = encrypt != 0;
  // K1 serves the outer passes in the asked direction, K2 the middle pass in the other.
  const triple::des::KeySchedule outer = triple::des::ScheduleKey(
      key, enciphering ? Direction::kEncipher : Direction::kDecipher);
  const triple::des::KeySchedule middle = triple::des::ScheduleKey(
      key + 8, enciphering ? Direction::kDecipher : Direction::kEncipher);

  // The whole block is read here, before anything is written, so `in` may be `out`. Between
  // passes FP and IP cancel, so the three passes share one IP and one FP.
  triple::des::Halves block = triple::des::InitialPermutation(in);
  triple::des::RunRounds(block, outer);
  triple::des::RunRounds(block, middle);
  triple::des::RunRounds(block, outer);
  triple::des::FinalPermutation(block, out);
  return 0;
}
