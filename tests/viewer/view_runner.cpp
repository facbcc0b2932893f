/*
 * Runs the viewer binary as a child process in a chosen folder, collects its exit code and both
 * output streams, and converts images to and from files so that tests can compare pixels. The
 * streams go through files in that folder, which are read back once the child has ended. Pictures
 * here are packed 8-bit RGB, three bytes a pixel with no row padding. Problems are recorded as
 * non-fatal gtest failures, so callers go on with an empty or partial result.
 */
#include "tests/viewer/view_runner.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/picture.h"

extern char** environ;

namespace viewer_test {
namespace {

// A path that cannot be opened gives an empty string and no failure, so ReadFile returns no bytes
// for it.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "tessera-view-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder: " << std::strerror(errno);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Outcome RunView(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    const char* binary = std::getenv("TESSERA_VIEW");
    if (binary == nullptr) {
        ADD_FAILURE() << "TESSERA_VIEW is not set";
        return {};
    }
    const std::string outPath = (cwd / ".stdout").string(), errPath = (cwd / ".stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order added: both files are opened before the chdir, so a relative cwd is
    // still resolved from the caller's folder. O_TRUNC drops the text of an earlier run in the
    // same folder.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of words, so words must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    Outcome outcome;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << binary << ": " << std::strerror(spawned);
        return outcome;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no real exit status (0 to 255) can equal.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Slurp(outPath);
    outcome.err = Slurp(errPath);
    return outcome;
}

sim::Image ReadPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    sim::Image picture;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return picture;
    }
    // Set before the size is computed, since PNG_IMAGE_SIZE depends on the format: 13 x 7 in RGB
    // needs 273 bytes.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    return picture;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) ADD_FAILURE() << "cannot write " << path;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    const std::string text = Slurp(path);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> EncodePng(const host::Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> rgb = host::PictureOf(image).rgb;
    png_alloc_size_t size = 0;
    // With no buffer this call only measures; the second one writes and leaves the used length in
    // size.
    png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
        ADD_FAILURE() << "PNG encoding: " << png.message;
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> EncodeJpeg(const host::Image& image) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer makes the library allocate and grow one with malloc, hence the free after the
    // copy below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults, which would reset the quality. Even at 100 the result is
    // lossy.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> rgb = host::PictureOf(image).rgb;
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline; at width 16, row 2 starts at byte 96.
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(cinfo.next_scanline) * image.width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Right and bottom are exclusive, and the rectangle must lie inside the picture, as nothing is
// clamped. In a picture 640 wide with left 0, row 1 is copied from byte 1920.
sim::Image Crop(const sim::Image& picture, int left, int top, int right, int bottom) {
    sim::Image part;
    part.width = right - left;
    part.height = bottom - top;
    for (int y = top; y < bottom; ++y) {
        const auto* row = picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + left) * 3;
        part.rgb.insert(part.rgb.end(), row, row + static_cast<std::size_t>(part.width) * 3);
    }
    return part;
}

}  // namespace viewer_test
