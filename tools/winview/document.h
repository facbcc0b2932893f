// One image shown in winview's view window: its section in korvalix.dll,
// the view record with its host part filled, and the engine messages of a
// view's life (open, read ahead, close).
#pragma once

#include <string>

#include "host/image.h"
#include "host/section.h"
#include "tools/winview/engine_module.h"
#include "tools/winview/frame.h"

namespace winview {

class Document {
public:
    // Registers the image as a section and attaches a fresh record to the
    // frame's view window; the view is not opened yet. Throws a Failed
    // Failure when the host library cannot hold the image.
    Document(Frame& frame, host::Image image, std::string name, host::ChunkGeometry geometry,
             host::Readiness readiness);
    ~Document();  // closes an open view, detaches the record, frees the section
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const host::Image& Image() const { return image_; }
    const std::string& Name() const { return name_; }
    host::SectionId Section() const { return section_; }
    const ViewRecord& Record() const { return record_; }
    bool IsOpen() const { return open_; }

    LRESULT Engine(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The whole client invalidated (the engine invalidates only where its
    // tiles lie), then DEM_OPENDISPLAY.
    void Open();
    void ReadAhead();  // one more chunk ready, then DEM_READAHEAD
    void Close();      // DEM_CLOSEDISPLAY
    // The displayed size (DEM_GETIMAGESIZE) and scroll position (DEM_GETSCROLLPOS).
    POINT DisplayedSize() const;
    POINT ScrollPosition() const;

private:
    Frame& frame_;
    host::Image image_;
    std::string name_;
    host::SectionId section_;
    ViewRecord record_;
    bool open_ = false;
};

}  // namespace winview
