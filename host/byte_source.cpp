/*
 * Delivers bytes of a known length from memory or from a stdio file. Both sources cut a request
 * down to Left() and move position_ by what was delivered, so the two stay in step and Left()
 * cannot wrap. FileSource checks the kind of the path, takes its size and only then opens it.
 */
#include "host/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace host {

// Reads and discards through a 4096-byte buffer: 10000 bytes take steps of 4096, 4096 and 1808.
// When the data runs out, what was left has been consumed.
bool ByteSource::Skip(std::uint64_t n) {
    std::uint8_t scratch[4096];
    while (n > 0) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof scratch));
        if (Read(scratch, step) != step) return false;
        n -= step;
    }
    return true;
}

namespace {

// Bytes in memory, borrowed.
class Memory final : public ByteSource {
public:
    explicit Memory(std::span<const std::uint8_t> data) : ByteSource(data.size()), data_(data) {}
    std::size_t Read(void* out, std::size_t n) override {
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, Left()));
        // An empty span may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (n) std::memcpy(out, data_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    std::span<const std::uint8_t> data_;
};

// Owns the stream and closes it. The size is the one measured before opening, so bytes appended
// later are not read.
class File final : public ByteSource {
public:
    File(std::FILE* file, std::uint64_t size) : ByteSource(size), file_(file) {
        // Large reads go straight to the caller's memory; a large buffer
        // keeps the small ones of the decoders few.
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    }
    ~File() override { std::fclose(file_); }
    std::size_t Read(void* out, std::size_t n) override {
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, Left()));
        const std::size_t got = n ? std::fread(out, 1, n, file_) : 0;
        if (got < n) failed_ = true;  // the length was known: a short read is a failure
        position_ += got;
        return got;
    }
    bool Failed() const override { return failed_; }
    // std::rewind also clears the stream's own error and end-of-file marks, so failed_ is reset
    // with them.
    void Rewind() override {
        std::rewind(file_);
        position_ = 0;
        failed_ = false;
    }

private:
    std::FILE* file_;
    bool failed_ = false;
};

}  // namespace

// The data must stay alive as long as the source does.
std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> data) { return std::make_unique<Memory>(data); }

namespace {

// Null for kinds without a wording here; the caller then says just that it is not a regular file.
const char* KindOf(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory: return "a directory";
    case file_type::character: return "a character device";
    case file_type::block: return "a block device";
    case file_type::fifo: return "a pipe (FIFO)";
    case file_type::socket: return "a socket";
    default: return nullptr;
    }
}

}  // namespace

std::string NotAFileToRead(const std::string& path) {
    std::error_code ec;
    // Looking at the kind opens nothing, so a pipe that nobody writes cannot block here.
    const auto status = std::filesystem::status(path, ec);
    // Asked before ec, so that a missing file gets this wording whether or not ec is set as well.
    if (status.type() == std::filesystem::file_type::not_found) return "cannot open " + path + ": no such file";
    if (ec) return "cannot open " + path + ": " + ec.message();
    if (std::filesystem::is_regular_file(status)) return {};
    const char* kind = KindOf(status.type());
    return "cannot read " + path + ": it is " + (kind ? std::string(kind) + ", not a regular file" : "not a regular file");
}

// On success error is left empty.
std::unique_ptr<ByteSource> FileSource(const std::string& path, std::string& error) {
    error = NotAFileToRead(path);
    if (!error.empty()) return nullptr;
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    std::FILE* f = ec ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        // A set ec means the size could not be taken and fopen was not tried, so errno counts only
        // without it.
        error = "cannot open " + path + ": " + (ec ? ec.message() : std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<File>(f, size);
}

}  // namespace host
