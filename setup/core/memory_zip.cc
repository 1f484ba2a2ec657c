/*
 * Gives minizip a set of file callbacks that work on a block of memory. Open makes a Stream with
 * its own position, the other callbacks receive it back as `stream`, and Close deletes it. The
 * archive's bytes are never copied as a whole, so they must stay in place while the handle is
 * open.
 */
#include "memory_zip.h"

#include <cstring>
#include <memory>

namespace setup {
namespace {

struct Stream {
  std::string_view bytes;
  ZPOS64_T position = 0;
};

voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode) {
  // The memory is read-only, so opening for writing fails.
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) return nullptr;
  return new Stream{*static_cast<std::string_view*>(opaque), 0};
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<Stream*>(stream);
  ZPOS64_T left = s->position < s->bytes.size() ? s->bytes.size() - s->position : 0;
  // A read near the end is cut short: with 10 bytes left, asking for 16 returns 10.
  uLong count = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buffer, s->bytes.data() + s->position, count);
  s->position += count;
  return count;
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<Stream*>(stream)->position; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<Stream*>(stream);
  ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->position
                                                     : s->bytes.size();
  // Compares the offset with the room left instead of adding first, so a huge offset cannot wrap
  // round. With 100 bytes and base 90, offset 10 lands on the end and 11 fails, leaving the
  // position unchanged.
  if (offset > s->bytes.size() - (base < s->bytes.size() ? base : s->bytes.size())) return -1;
  s->position = base + offset;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  delete static_cast<Stream*>(stream);
  return 0;
}

int ZCALLBACK Error(voidpf, voidpf) { return 0; }

}  // namespace

unzFile OpenZipInMemory(std::string_view bytes) {
  // minizip copies the table and hands `opaque` to Open at once, so a local view serves.
  std::string_view view = bytes;
  zlib_filefunc64_def functions{Open, Read, Write, Tell, Seek, Close, Error, &view};
  // The empty path is a placeholder; Open ignores that argument.
  return unzOpen2_64("", &functions);
}

}  // namespace setup
