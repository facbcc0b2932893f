// Rendering to a device context that the host lends: the image in its stored
// orientation, chunk by chunk straight from the host's memory with
// StretchDIBits. The host's mapping on hDC places and scales the output.
#include "display/render.h"

#include <cstdint>

#include "engine/lifecycle.h"
#include "engine/size.h"
#include "ingest/chunker.h"
#include "pixels/bmi.h"

LRESULT DEGetRenderExtent(DERenderRequest* request, DEViewState* view)
{
    if (request == nullptr)
        return 1;
    // A record whose display is open renders from that display instead: an
    // open for rendering alone would replace it, and the band would then
    // close the view under the host.
    const BOOL bDisplayOpen = (view->dwFlags & DEF_OPEN) && !(view->dwFlags & DEF_RENDERONLY);
    if (request->bRenderOnly && !bDisplayOpen)
        DEOpenView(view, DEF_RENDERONLY);

    RECT* rc = request->lprcRender;
    if (rc == nullptr)
        return 1;
    rc->left = 0;
    rc->top = 0;
    rc->right = view->wImageWidth;
    rc->bottom = view->wImageHeight;
    // A record opened for rendering alone holds the stored size already,
    // whatever rotation it kept from an earlier display: turning it by that
    // rotation would report a rectangle the image does not have.
    if (view->wRotation != 0 && !(view->dwFlags & DEF_RENDERONLY))
        DERectToStored(view, rc);
    return 1;
}

LRESULT DESetRenderRect(DERenderRequest* request, DEViewState*)
{
    if (request == nullptr || request->lprcRender == nullptr)
        return 0;
    const RECT* rc = request->lprcRender;
    request->nRenderLeft = rc->left;
    request->nRenderTop = rc->top;
    request->nRenderRight = rc->right;
    request->nRenderBottom = rc->bottom;
    return 0;
}

void DERectToStored(const DEViewState* view, RECT* rc)
{
    const LONG w = view->wImageWidth;
    const LONG h = view->wImageHeight;
    const RECT r = *rc;
    switch (view->wRotation) {
    case 1:
        *rc = RECT{r.top, w - r.right, r.bottom, w - r.left};
        break;
    case 2:
        *rc = RECT{w - r.right, h - r.bottom, w - r.left, h - r.top};
        break;
    case 3:
        *rc = RECT{h - r.bottom, r.left, h - r.top, r.right};
        break;
    default:
        break;
    }
}

// The area of the part of rc inside the stored image. The band's is what it
// still has to draw, and each piece drawn counts with its own: counting area
// rather than height lets chunks split across the width complete a band, a
// rectangle reaching past the image end the loop once its inside is drawn,
// and a chunk reaching past the image never counts more than it covers.
static std::int64_t DEAreaInImage(const RECT* rc, WORD wWidth, WORD wHeight)
{
    const LONG left = rc->left > 0 ? rc->left : 0;
    const LONG top = rc->top > 0 ? rc->top : 0;
    const LONG right = rc->right < wWidth ? rc->right : wWidth;
    const LONG bottom = rc->bottom < wHeight ? rc->bottom : wHeight;
    if (right <= left || bottom <= top)
        return 0;
    return static_cast<std::int64_t>(right - left) * (bottom - top);
}

// What the band loop still has to do.
struct DEBandState {
    std::int64_t nRemaining;  // area of the band inside the image not drawn yet
    BOOL bCounted;            // the band has such an area: the loop ends when it is drawn
    BOOL bFailed;             // a drawing call failed: the band ends
};

// Draws the piece rcDraw of chunk `index` (whose stored-image rectangle is
// rcChunk) from the host's memory. A failed call ends the band; a block too
// small for the chunk's rows is not drawn, so nothing is read past it.
static void DEDrawChunkPiece(DEViewState* view, const CHSectionInfo* info, WORD index, const CHChunkInfo* chunk,
                             const RECT* rcChunk, const RECT* rcDraw, BITMAPINFO* lpBmi, DEBandState* band)
{
    const HGLOBAL hBits = CHGetChunk(view->wSection, index, view->hFilter);
    if (hBits == nullptr)
        return;
    const void* lpBits = GlobalLock(hBits);
    if (lpBits == nullptr)
        return;

    if (DEBlockHoldsDib(hBits, chunk->wChunkWidth, chunk->wChunkHeight, lpBmi->bmiHeader.biBitCount)) {
        // Positive height: the rows are bottom-up. The size stays in the header afterwards.
        lpBmi->bmiHeader.biWidth = chunk->wChunkWidth;
        lpBmi->bmiHeader.biHeight = chunk->wChunkHeight;
        const LONG cx = rcDraw->right - rcDraw->left;
        const LONG cy = rcDraw->bottom - rcDraw->top;
        // The source y counts from the chunk's bottom row.
        const int nLines = StretchDIBits(view->hDC, rcDraw->left, rcDraw->top, cx, cy, rcDraw->left - rcChunk->left,
                                         rcChunk->bottom - rcDraw->bottom, cx, cy, lpBits, lpBmi, DIB_RGB_COLORS,
                                         SRCCOPY);
        if (nLines != 0 && nLines != static_cast<int>(GDI_ERROR))
            band->nRemaining -= DEAreaInImage(rcDraw, info->wWidth, info->wHeight);
        else
            band->bFailed = TRUE;
    }
    GlobalUnlock(hBits);
}

// Looks chunk `index` up in the host's chunk table and draws its part of rcRender.
static void DERenderChunk(DEViewState* view, const RECT* rcRender, const CHSectionInfo* info, WORD index,
                          BITMAPINFO* lpBmi, DEBandState* band)
{
    if (info->hChunkTable == nullptr)
        return;
    const BYTE* lpTable = static_cast<const BYTE*>(GlobalLock(info->hChunkTable));
    if (lpTable == nullptr)
        return;
    // The table must hold this record; a host that shrank it gets nothing read past its end.
    if (GlobalSize(info->hChunkTable) >= (static_cast<SIZE_T>(index) + 1) * CH_CHUNK_INFO_SIZE) {
        const CHChunkInfo* chunk =
            reinterpret_cast<const CHChunkInfo*>(lpTable + static_cast<SIZE_T>(index) * CH_CHUNK_INFO_SIZE);
        const LONG height = info->wHeight;
        const RECT rcChunk{chunk->wChunkX, height - chunk->wChunkY - chunk->wChunkHeight,
                           chunk->wChunkX + chunk->wChunkWidth, height - chunk->wChunkY};
        RECT rcDraw;
        if (IntersectRect(&rcDraw, rcRender, &rcChunk))
            DEDrawChunkPiece(view, info, index, chunk, &rcChunk, &rcDraw, lpBmi, band);
    }
    GlobalUnlock(info->hChunkTable);
}

// Draws the chunks that overlap rcRender, in index order, until its part
// inside the image is covered. A band of no height visits no chunk; one that
// covers nothing of the image visits every chunk, so that the host's
// read-ahead still runs for each chunk that is not ready.
static void DERenderChunks(DERenderRequest* request, const RECT* rcRender, DEViewState* view)
{
    CHSectionInfo info;
    DEReadSectionInfo(view, &info);
    DESelectViewPalette(view->hDC, view);

    // No source header (an open that ran out of memory): nothing can be drawn.
    BITMAPINFO* lpBmi =
        view->hSourceBmi != nullptr ? static_cast<BITMAPINFO*>(GlobalLock(view->hSourceBmi)) : nullptr;
    SetStretchBltMode(view->hDC, COLORONCOLOR);
    DEBandState band{DEAreaInImage(rcRender, info.wWidth, info.wHeight), FALSE, FALSE};
    band.bCounted = band.nRemaining > 0;
    if (lpBmi == nullptr)
        return;

    // The count is that of the latest copy: one that a read-ahead shrank ends
    // the loop rather than let it run past the table.
    const BOOL bAnyHeight = rcRender->bottom != rcRender->top;
    for (WORD i = 0; bAnyHeight && i < info.wChunkCount; ++i) {
        if (band.bFailed || (band.bCounted && band.nRemaining <= 0))
            break;
        // Ask the host for chunk i when it is not ready yet; with bRenderOnly before every chunk.
        if (request->bRenderOnly || i + 1 > info.wChunksReady) {
            if (view->pfnReadAhead != nullptr)
                view->pfnReadAhead(view);
            DEReadSectionInfo(view, &info);
            if (i >= info.wChunkCount)
                break;
        }
        DERenderChunk(view, rcRender, &info, i, lpBmi, &band);
    }
    GlobalUnlock(view->hSourceBmi);
}

LRESULT DERenderBand(DERenderRequest* request, DEViewState* view)
{
    if (request == nullptr)
        return 0;
    request->dwRenderReply = 0;
    if (request->lprcRender != nullptr)
        DERenderChunks(request, request->lprcRender, view);

    // A view opened for rendering alone lives for one band only.
    if (view->dwFlags & DEF_RENDERONLY)
        DECloseView(view);
    return 0;
}
