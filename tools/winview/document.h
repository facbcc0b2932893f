// One image shown in winview's view window: its section in korvalix.dll
// with the reader still filling it, the view record with its host part
// filled, and the engine messages of a view's life (open, read ahead,
// close).
#pragma once

#include <string>

#include "host/section.h"
#include "tools/view/reading.h"
#include "tools/winview/engine_module.h"
#include "tools/winview/frame.h"

namespace winview {

class Document {
public:
    // Takes the section (and its reader) and attaches a fresh record to the
    // frame's view window; the view is not opened yet.
    Document(Frame& frame, view::Shown shown);
    ~Document();  // closes an open view, detaches the record, frees the section
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const host::ImageFormat& Format() const { return shown_.format; }
    const std::string& Name() const { return shown_.name; }
    host::SectionId Section() const { return shown_.section; }
    const ViewRecord& Record() const { return record_; }
    bool IsOpen() const { return open_; }
    // The reader filling the section; null for the sample.
    const host::SectionReader* Reader() const { return shown_.reader.get(); }
    // The file is still being read.
    bool Arriving() const { return shown_.reader && !shown_.reader->Done(); }

    LRESULT Engine(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // The whole client invalidated (the engine invalidates only where its
    // tiles lie), then DEM_OPENDISPLAY.
    void Open();
    void ReadAhead();  // one more chunk ready (reading on as far as that needs), then DEM_READAHEAD
    // One band more of the file; DEM_READAHEAD when chunks became ready.
    // Returns how many did. (A file cut short finishes its section with none:
    // a DEM_READAHEAD then makes the view ready with what it has.)
    int ReadBand();
    void Close();  // DEM_CLOSEDISPLAY
    // The displayed size (DEM_GETIMAGESIZE) and scroll position (DEM_GETSCROLLPOS).
    POINT DisplayedSize() const;
    POINT ScrollPosition() const;

private:
    Frame& frame_;
    view::Shown shown_;
    ViewRecord record_;
    bool open_ = false;
};

}  // namespace winview
