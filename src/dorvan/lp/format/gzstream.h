#pragma once

#include <array>
#include <istream>
#include <memory>
#include <streambuf>

struct gzFile_s;

namespace dorvan {

/// Delivers the bytes of a file, decompressed if it is in gzip format and unchanged otherwise.
/// A read error, or compressed data that is cut or corrupt, makes the reading stream bad(), never just eof().
class gzstreambuf final : public std::streambuf {
public:
  explicit gzstreambuf(const char* fileName);

  bool isOpen() const { return file != nullptr; }
  bool isCompressed() const;

protected:
  int_type underflow() override;

private:
  struct Closer {
    void operator()(gzFile_s* file) const;
  };
  /// zlib keeps the last 32 KB of output for its back references and copies each read's output there, all of it when a
  /// read is no longer than that: a longer block makes that copy a small share of what is read. Only as much of the
  /// block is touched as a file fills.
  using Block = std::array<char, 256 * 1024>;

  std::unique_ptr<gzFile_s, Closer> file;
  std::unique_ptr<Block> block;
};

/// The input stream for problem, basis and settings files. It starts out bad() when the file cannot be opened.
class igzstream final : public std::istream {
public:
  explicit igzstream(const char* fileName);

  /// Ends the reading and tells whether the file was free of read errors and damage. The checksum of compressed data
  /// comes last, so a reader that stops at an end marker may not have met it yet.
  bool endsIntact();

private:
  gzstreambuf source;
};

}  // namespace dorvan
