#include "host/byte_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace host {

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

// Bytes in memory, borrowed or (from something that is not a regular file) owned.
class Memory final : public ByteSource {
public:
    explicit Memory(std::span<const std::uint8_t> data) : ByteSource(data.size()), data_(data) {}
    explicit Memory(std::vector<std::uint8_t> bytes)
        : ByteSource(bytes.size()), owned_(std::move(bytes)), data_(owned_) {}
    std::size_t Read(void* out, std::size_t n) override {
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, Left()));
        if (n) std::memcpy(out, data_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> data_;
};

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

std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> data) { return std::make_unique<Memory>(data); }

std::unique_ptr<ByteSource> FileSource(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        error = "cannot read " + path + ": it is a directory";
        return nullptr;
    }
    if (std::filesystem::is_regular_file(status)) {
        const std::uint64_t size = std::filesystem::file_size(path, ec);
        std::FILE* f = ec ? nullptr : std::fopen(path.c_str(), "rb");
        if (!f) {
            error = "cannot open " + path;
            return nullptr;
        }
        return std::make_unique<File>(f, size);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<std::uint8_t> data;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        // The stream library reports a failed read (a device, a vanished file) by throwing.
        in.setstate(std::ios::badbit);
    }
    if (in.bad()) {
        error = "cannot read " + path;
        return nullptr;
    }
    return std::make_unique<Memory>(std::move(data));
}

}  // namespace host
