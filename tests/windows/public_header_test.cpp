// The public header against the engine's own declarations: the same record
// layouts, message numbers and flags, so that a host built from the header
// alone talks to the engine that was built. The checks are at compile time;
// a redefined macro with another value is an error in this file.
#include <gtest/gtest.h>

#include <cstddef>

#include "display/render.h"
#include "engine/view.h"
#include "ingest/chunker.h"

// The engine's headers have brought the platform's types; the public
// header's records go into a namespace of their own beside the engine's.
#define DE_NO_PROTOTYPES
namespace pub {
#include "include/tessera.h"
}

#define SAME_PLACE(type, field) static_assert(offsetof(pub::type, field) == offsetof(::type, field), #type "::" #field)

static_assert(sizeof(pub::DEViewState) == sizeof(::DEViewState));
SAME_PLACE(DEViewState, hFilter);
SAME_PLACE(DEViewState, wSection);
SAME_PLACE(DEViewState, pfnReadAhead);
SAME_PLACE(DEViewState, hWnd);
SAME_PLACE(DEViewState, hHorzScroll);
SAME_PLACE(DEViewState, hVertScroll);
SAME_PLACE(DEViewState, hDC);
static_assert(offsetof(pub::DEViewState, abEngine) == offsetof(::DEViewState, wImageWidth));

static_assert(sizeof(pub::DERenderRequest) == sizeof(::DERenderRequest));
SAME_PLACE(DERenderRequest, nRenderTop);
SAME_PLACE(DERenderRequest, nRenderLeft);
SAME_PLACE(DERenderRequest, nRenderBottom);
SAME_PLACE(DERenderRequest, nRenderRight);
SAME_PLACE(DERenderRequest, lprcRender);
SAME_PLACE(DERenderRequest, bRenderOnly);
SAME_PLACE(DERenderRequest, dwRenderReply);

static_assert(sizeof(pub::CHSectionInfo) == sizeof(::CHSectionInfo));
SAME_PLACE(CHSectionInfo, wChunkCount);
SAME_PLACE(CHSectionInfo, hChunkTable);
SAME_PLACE(CHSectionInfo, wSectionFlags);
SAME_PLACE(CHSectionInfo, wChunksReady);
SAME_PLACE(CHSectionInfo, wWidth);
SAME_PLACE(CHSectionInfo, wHeight);
SAME_PLACE(CHSectionInfo, wBitCount);
SAME_PLACE(CHSectionInfo, hColorTable);
SAME_PLACE(CHSectionInfo, wColorCount);
static_assert(sizeof(pub::CHChunkInfo) == sizeof(::CHChunkInfo));
SAME_PLACE(CHChunkInfo, wChunkX);
SAME_PLACE(CHChunkInfo, wChunkY);
SAME_PLACE(CHChunkInfo, wChunkWidth);
SAME_PLACE(CHChunkInfo, wChunkHeight);

// The routine types must be the engine's, or a host's routine would be
// called with the wrong convention.
static_assert(sizeof(pub::DEREADAHEADPROC) == sizeof(::DEREADAHEADPROC));

// The header's messages are the macros the engine uses (a different value
// would have been a redefinition error above); the record the engine asks
// the host for is the header's.
TEST(PublicHeader, InformationQueryAsksForTheHeadersRecord) {
    EXPECT_EQ(DEProc(DEM_GETINFO, 3, 0, nullptr), static_cast<LRESULT>(sizeof(pub::DEViewState)));
    EXPECT_EQ(DEProc(DEM_GETINFO, 2, 0, nullptr), static_cast<LRESULT>(offsetof(pub::DEViewState, abEngine)));
}
