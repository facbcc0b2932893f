// The interactive viewer: File > Open (or a file on the command line), which
// shows the file as it is read, the four turns from the View menu and the
// keys 0 to 3, Print to a printer or to a PNG or BMP file, and a status line
// with the image's size and depth and how its reading goes.
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "tools/view/failure.h"
#include "tools/winview/document.h"
#include "tools/winview/render.h"
#include "tools/winview/run.h"

// After <windows.h>, which the lean build leaves it out of.
#include <commdlg.h>

namespace winview {
namespace {

enum Command : int {
    kOpen = 100,
    kPrint,
    kPrintToFile,
    kExit,
    kRotate0 = 110,  // kRotate0 + k: k quarter turns clockwise
};

const char* const kTurnNames[4] = {"&Upright\t0", "&Quarter turn clockwise\t1", "&Half turn\t2",
                                   "Quarter turn &anticlockwise\t3"};

HMENU MakeMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING, kPrint, "&Print...\tCtrl+P");
    AppendMenuA(file, MF_STRING, kPrintToFile, "Print to &file...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kExit, "E&xit");
    HMENU turn = CreatePopupMenu();
    for (int k = 0; k < 4; ++k) AppendMenuA(turn, MF_STRING, kRotate0 + k, kTurnNames[k]);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(turn), "&View");
    return bar;
}

HACCEL MakeAccelerators() {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'O', kOpen}, {FVIRTKEY | FCONTROL, 'P', kPrint},
        {FVIRTKEY, '0', kRotate0},         {FVIRTKEY, '1', kRotate0 + 1},
        {FVIRTKEY, '2', kRotate0 + 2},     {FVIRTKEY, '3', kRotate0 + 3},
    };
    return CreateAcceleratorTableA(keys, static_cast<int>(std::size(keys)));
}

class Viewer {
public:
    explicit Viewer(const view::Options& options) : options_(options), menu_(MakeMenu()), frame_(FrameOptionsFor(options, menu_)) {
        frame_.OnCommand([this](int id) { Command(id); });
        ShowStatus();
    }

    // Opens the file's reading; the pixels arrive in the message loop, a
    // band whenever the queue is empty, and the view opens with the first
    // chunk there. A file that cannot be opened leaves the image shown before.
    void Show(const std::string& path) {
        view::Shown shown{path, {}, {}, nullptr};
        try {
            shown.reader = view::OpenReading(path, options_.background,
                                             host::ChunkGeometry{options_.chunkRows, options_.chunkCols},
                                             host::Readiness::AsFilled);
        } catch (const std::exception& e) {
            return Complain(std::string("Cannot show ") + e.what());
        }
        shown.section = shown.reader->Section();
        shown.format = shown.reader->Format();
        doc_.reset();
        doc_ = std::make_unique<Document>(frame_, std::move(shown));
        InvalidateRect(frame_.View(), nullptr, TRUE);  // the last image goes at once
        arrived_ = false;
        rotation_ = 0;
        ShowStatus();
    }

    int Loop() {
        HACCEL accelerators = MakeAccelerators();
        MSG msg{};
        while (NextMessage(msg)) {
            if (TranslateAcceleratorA(frame_.Window(), accelerators, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DestroyAcceleratorTable(accelerators);
        doc_.reset();
        return static_cast<int>(msg.wParam);
    }

private:
    static FrameOptions FrameOptionsFor(const view::Options& o, HMENU menu) {
        FrameOptions f;
        f.menu = menu;
        f.viewWidth = o.window.width;
        f.viewHeight = o.window.height;
        f.background = RGB(o.background >> 16 & 0xFF, o.background >> 8 & 0xFF, o.background & 0xFF);
        f.interactive = true;
        return f;
    }

    // The next message to dispatch; false on WM_QUIT. While a file arrives,
    // each turn that finds the queue empty reads a band of it instead of
    // waiting: PeekMessage hands out WM_PAINT only when nothing else waits,
    // so the window paints what arrived and answers the user between bands.
    bool NextMessage(MSG& msg) {
        while (doc_ && doc_->Arriving()) {
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return msg.message != WM_QUIT;
            doc_->ReadBand();
            // A host shows a file being read once there is something to show.
            if (!doc_->IsOpen() && ChunksReady() > 0) doc_->Open();
            ShowProgress();
        }
        if (doc_ && !arrived_) Arrived();
        return GetMessageA(&msg, nullptr, 0, 0) > 0;
    }

    // The reading is over, here or in a print that read on through
    // pfnReadAhead (whose chunks the view is told of now). A file that
    // broke off keeps what arrived in the view (the section is finished cut
    // short) and says why; so does a file kept despite damage.
    void Arrived() {
        arrived_ = true;
        // A file ready only at its end (an interlaced PNG), or cut short
        // before a chunk was, opens now.
        if (!doc_->IsOpen()) doc_->Open();
        doc_->Engine(DEM_READAHEAD);
        const host::SectionReader& reader = *doc_->Reader();
        for (const std::string& w : reader.Warnings())
            std::fprintf(stderr, "winview: warning: %s\n", view::NamedAfter(doc_->Name(), w).c_str());
        if (!reader.Error().empty())
            std::fprintf(stderr, "winview: %s; showing the %d of %d chunks that arrived\n",
                         view::NamedAfter(doc_->Name(), reader.Error()).c_str(), ChunksReady(), ChunkCount());
        ShowStatus();
    }

    // The status again once a hundredth more of the chunks is there.
    void ShowProgress() {
        const int ready = ChunksReady();
        if ((ready - shownReady_) * 100 < ChunkCount()) return;
        ShowStatus();
    }

    int ChunksReady() const { return host::Info(doc_->Section()).wChunksReady; }
    int ChunkCount() const { return host::Info(doc_->Section()).wChunkCount; }

    void Complain(const std::string& text) { MessageBoxA(frame_.Window(), text.c_str(), "winview", MB_OK | MB_ICONERROR); }

    void Command(int id) {
        if (id >= kRotate0 && id < kRotate0 + 4) return Turn(id - kRotate0);
        switch (id) {
        case kOpen: return Open();
        case kPrint: return Print();
        case kPrintToFile: return PrintToFile();
        case kExit: PostQuitMessage(0); return;
        default: return;
        }
    }

    bool Showing() const { return doc_ && doc_->IsOpen(); }

    void Turn(int quarterTurns) {
        if (!Showing()) return;
        doc_->Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + quarterTurns);
        rotation_ = quarterTurns;
        ShowStatus();
    }

    // A file dialog's record over a name buffer of MAX_PATH characters.
    OPENFILENAMEA FileDialog(char* file, const char* filter, DWORD flags) {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = frame_.Window();
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.Flags = flags;
        return ofn;
    }

    void Open() {
        char file[MAX_PATH] = {};
        OPENFILENAMEA ofn = FileDialog(file, "Images (*.bmp;*.png;*.jpg;*.jpeg)\0*.bmp;*.png;*.jpg;*.jpeg\0All files\0*.*\0",
                                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
        if (GetOpenFileNameA(&ofn)) Show(file);
    }

    void Print() {
        if (!Showing()) return;
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = frame_.Window();
        pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
        if (!PrintDlgA(&pd)) {
            if (CommDlgExtendedError() != 0)
                Complain("No printer can be used here. File > Print to file writes the page as PNG or BMP.");
            return;
        }
        const bool ok = RenderToPrinter(doc_->Record(), pd.hDC, doc_->Name().c_str());
        DeleteDC(pd.hDC);
        if (pd.hDevMode) GlobalFree(pd.hDevMode);
        if (pd.hDevNames) GlobalFree(pd.hDevNames);
        if (!ok) Complain("The printer did not take the page.");
    }

    void PrintToFile() {
        if (!Showing()) return;
        char file[MAX_PATH] = "print.png";
        OPENFILENAMEA ofn = FileDialog(file, "PNG image (*.png)\0*.png\0BMP image (*.bmp)\0*.bmp\0",
                                       OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
        ofn.lpstrDefExt = "png";
        if (!GetSaveFileNameA(&ofn)) return;
        std::string path = file;
        // The chosen type decides when the name has no ending of its own.
        if (ofn.nFilterIndex == 2 && path.find('.', path.find_last_of("\\/") + 1) == std::string::npos) path += ".bmp";
        try {
            view::RenderSpec spec;
            spec.file = path;
            WritePicture(path, RenderToPicture(doc_->Record(), spec));
        } catch (const view::Failure& f) {
            Complain(f.what());
        }
    }

    // The image's size and depth, its turn, and how its reading goes: while
    // it arrives the chunks read, then a fault or a warning.
    void ShowStatus() {
        if (doc_) shownReady_ = ChunksReady();
        for (int k = 0; k < 4; ++k)
            CheckMenuItem(menu_, kRotate0 + k, MF_BYCOMMAND | (doc_ && k == rotation_ ? MF_CHECKED : MF_UNCHECKED));
        if (!doc_) {
            frame_.SetStatus(" File > Open shows a BMP, PNG or JPEG image");
            return;
        }
        const host::ImageFormat& img = doc_->Format();
        const POINT shown = doc_->DisplayedSize();
        std::string text(" ");
        text += std::to_string(img.width) + " x " + std::to_string(img.height) + ", " +
                std::to_string(img.bitsPerPixel) + " bits per pixel";
        const std::string chunks = std::to_string(ChunksReady()) + " of " + std::to_string(ChunkCount()) + " chunks";
        const host::SectionReader* reader = doc_->Reader();
        if (reader && !reader->Done()) text += "; reading: " + chunks;
        if (rotation_ != 0)
            text += "; turned " + std::to_string(rotation_) + " quarter" + (rotation_ == 1 ? "" : "s") +
                    " clockwise, shown " + std::to_string(shown.x) + " x " + std::to_string(shown.y);
        if (reader && reader->Done() && !reader->Error().empty())
            text += "; damaged, " + chunks + ": " + reader->Error();
        for (const std::string& w : reader ? reader->Warnings() : std::vector<std::string>{}) text += "; " + w;
        frame_.SetStatus(text);
        SetWindowTextA(frame_.Window(), ("winview - " + doc_->Name()).c_str());
    }

    const view::Options& options_;
    HMENU menu_;
    Frame frame_;
    std::unique_ptr<Document> doc_;
    int rotation_ = 0;
    int shownReady_ = 0;    // the chunks ready when the status was last drawn
    bool arrived_ = true;   // the end of the shown file's reading has been seen to
};

}  // namespace

int RunInteractive(const Options& options) {
    Viewer viewer(options.common);
    if (!options.common.image.empty()) viewer.Show(options.common.image);
    return viewer.Loop();
}

}  // namespace winview
