// Image readers that decode a file a few lines at a time into a RowSink, so
// that the lines can go straight to where they are shown while the rest of
// the file is still unread. ReadImage (image.h) runs one to the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/byte_source.h"
#include "host/image_format.h"

namespace host {

class ImageReader {
public:
    virtual ~ImageReader() = default;
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    // Known from the header on.
    const ImageFormat& Format() const { return format_; }
    // Decodes until at least `lines` more lines are final (fewer at the end),
    // telling the sink. Returns false once the reading is over: the image is
    // whole, or it failed (Error()).
    bool Read(RowSink& sink, int lines);
    bool Done() const { return done_; }
    // Why the reading stopped short; empty while it goes well.
    const std::string& Error() const { return error_; }
    // What was kept although the file was damaged (a run-length image that
    // ends early); the image is whole all the same.
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Lines final so far.
    int LinesDone() const { return linesDone_; }

protected:
    ImageReader() = default;
    // Decodes until linesDone_ reaches target or the end, calling
    // sink.Complete; false with error_ set when the file is damaged.
    virtual bool Decode(RowSink& sink, int target) = 0;
    ImageFormat format_;
    int linesDone_ = 0;
    std::string error_;
    std::vector<std::string> warnings_;

private:
    bool done_ = false;
};

// Opens a reader for the data by its first bytes (BMP, PNG, JPEG) and reads
// the header; null with error set when the data is no such image or its
// header is damaged. background (0xRRGGBB) is what transparency is
// composited over and what a run-length BMP's unset pixels show.
std::unique_ptr<ImageReader> OpenReader(std::unique_ptr<ByteSource> source, std::uint32_t background,
                                        std::string& error);

namespace detail {
std::unique_ptr<ImageReader> OpenBmpReader(std::unique_ptr<ByteSource> source, std::uint32_t background,
                                           std::string& error);
std::unique_ptr<ImageReader> OpenPngReader(std::unique_ptr<ByteSource> source, std::uint32_t background,
                                           std::string& error);
std::unique_ptr<ImageReader> OpenJpegReader(std::unique_ptr<ByteSource> source, std::string& error);
// Pads a colour table with black to the 2^bits entries the depth can index.
void PadPalette(ImageFormat& format);
}  // namespace detail

}  // namespace host
