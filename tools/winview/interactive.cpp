// The interactive viewer: File > Open (or a file on the command line), the
// four turns from the View menu and the keys 0 to 3, Print to a printer or
// to a PNG or BMP file, and a status line with the image's size and depth.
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

    void Show(const std::string& path) {
        host::ReadResult read;
        try {
            read = host::ReadImageFile(path, options_.background);
        } catch (const std::exception& e) {
            read.error = e.what();
        }
        if (!read.ok) return Complain("Cannot show " + path + ":\n" + read.error);
        doc_.reset();
        try {
            doc_ = std::make_unique<Document>(frame_, std::move(read.image), path,
                                              host::ChunkGeometry{options_.chunkRows, options_.chunkCols},
                                              host::Readiness::AllAtOnce);
        } catch (const view::Failure& f) {
            return Complain(f.what());
        }
        doc_->Open();
        rotation_ = 0;
        ShowStatus();
    }

    int Loop() {
        HACCEL accelerators = MakeAccelerators();
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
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

    void Turn(int quarterTurns) {
        if (!doc_) return;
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
        if (!doc_) return;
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
        if (!doc_) return;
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

    void ShowStatus() {
        for (int k = 0; k < 4; ++k)
            CheckMenuItem(menu_, kRotate0 + k, MF_BYCOMMAND | (doc_ && k == rotation_ ? MF_CHECKED : MF_UNCHECKED));
        if (!doc_) {
            frame_.SetStatus(" File > Open shows a BMP, PNG or JPEG image");
            return;
        }
        const host::Image& img = doc_->Image();
        const POINT shown = doc_->DisplayedSize();
        std::string text = " " + std::to_string(img.width) + " x " + std::to_string(img.height) + ", " +
                           std::to_string(img.bitsPerPixel) + " bits per pixel";
        if (rotation_ != 0)
            text += "; turned " + std::to_string(rotation_) + " quarter" + (rotation_ == 1 ? "" : "s") +
                    " clockwise, shown " + std::to_string(shown.x) + " x " + std::to_string(shown.y);
        frame_.SetStatus(text);
        SetWindowTextA(frame_.Window(), ("winview - " + doc_->Name()).c_str());
    }

    const view::Options& options_;
    HMENU menu_;
    Frame frame_;
    std::unique_ptr<Document> doc_;
    int rotation_ = 0;
};

}  // namespace

int RunInteractive(const Options& options) {
    Viewer viewer(options.common);
    if (!options.common.image.empty()) viewer.Show(options.common.image);
    return viewer.Loop();
}

}  // namespace winview
