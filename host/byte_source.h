// The bytes of an image file, read front to back: from memory, or from the
// file itself a piece at a time, so that a reader never needs the whole file
// in memory. Plain C++ over <cstdio>, as portable as the readers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace host {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into out; fewer only at the end of the data or when
    // reading failed (Failed()).
    virtual std::size_t Read(void* out, std::size_t n) = 0;
    // Skips n bytes; false when fewer are left.
    bool Skip(std::uint64_t n);
    // Back to the first byte (after a look at the signature).
    virtual void Rewind() { position_ = 0; }
    // The length of the whole data, known from the start.
    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return position_; }
    std::uint64_t Left() const { return size_ - position_; }
    // The operating system could not read the file (not merely its end).
    virtual bool Failed() const { return false; }

protected:
    explicit ByteSource(std::uint64_t size) : size_(size) {}
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> data);

// Why path names no file that FileSource reads ("cannot open PATH: no such
// file", "cannot read PATH: it is a directory"), or empty for a regular file.
// Only regular files are read: a device or a pipe has no length to check a
// header against, and may never end or never answer.
std::string NotAFileToRead(const std::string& path);

// The file at path, or null with error set (NotAFileToRead's reasons, or
// "cannot open PATH: why" when the system refuses it).
std::unique_ptr<ByteSource> FileSource(const std::string& path, std::string& error);

}  // namespace host
