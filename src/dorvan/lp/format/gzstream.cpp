#include "dorvan/lp/format/gzstream.h"

#include <zlib.h>

#include <limits>

namespace dorvan {

void gzstreambuf::Closer::operator()(gzFile_s* file) const { gzclose(file); }

gzstreambuf::gzstreambuf(const char* fileName)
    : file(gzopen(fileName, "rb")), block(std::make_unique_for_overwrite<Block>()) {}

bool gzstreambuf::isCompressed() const { return file && gzdirect(file.get()) == 0; }

gzstreambuf::int_type gzstreambuf::underflow() {
  if (!file) return traits_type::eof();

  // zlib reports cut data as a short read, so its error state is asked every time. It misses the cut altogether if the
  // last read used up the file just as it filled the block, unless it is made to forget that it has seen the end.
  gzclearerr(file.get());
  const int count = gzread(file.get(), block->data(), static_cast<unsigned>(block->size()));
  int error = Z_OK;
  const char* reason = gzerror(file.get(), &error);
  if (count < 0 || error != Z_OK) throw std::ios_base::failure(reason);  // the stream turns this into badbit

  setg(block->data(), block->data(), block->data() + count);
  return count == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

igzstream::igzstream(const char* fileName) : std::istream(nullptr), source(fileName) {
  rdbuf(&source);
  if (!source.isOpen()) setstate(badbit);
}

bool igzstream::endsIntact() {
  if (bad()) return false;
  clear();
  if (source.isCompressed()) ignore(std::numeric_limits<std::streamsize>::max());
  return !bad();
}

}  // namespace dorvan
