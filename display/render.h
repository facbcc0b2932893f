// Rendering the image, in its stored orientation, into the device context
// that the host lends in the view record, straight from the host's chunks.
#pragma once

#include <cstddef>

#include "engine/view.h"

#pragma pack(push, 4)

// The host's record behind lParam of the three render messages. The edge
// fields lie in the order top, left, bottom, right, unlike a RECT.
struct DERenderRequest {
    BYTE abHost0[28];
    LONG nRenderTop;     // 28: written by DEM_SETRENDERRECT
    LONG nRenderLeft;    // 32
    LONG nRenderBottom;  // 36
    LONG nRenderRight;   // 40
    RECT* lprcRender;    // 44: the rectangle, stored-image coordinates, host memory
    BYTE abHost48[64 - 44 - sizeof(RECT*)];
    BOOL bRenderOnly;    // 64: open for rendering alone; read ahead before every chunk
    DWORD dwRenderReply; // 68: cleared by every DEM_RENDERBAND
};

#pragma pack(pop)

static_assert(sizeof(DERenderRequest) == 72);
static_assert(offsetof(DERenderRequest, nRenderTop) == 28);
static_assert(offsetof(DERenderRequest, nRenderLeft) == 32);
static_assert(offsetof(DERenderRequest, nRenderBottom) == 36);
static_assert(offsetof(DERenderRequest, nRenderRight) == 40);
static_assert(offsetof(DERenderRequest, lprcRender) == 44);
static_assert(offsetof(DERenderRequest, bRenderOnly) == 64);
static_assert(offsetof(DERenderRequest, dwRenderReply) == 68);

LRESULT DEGetRenderExtent(DERenderRequest* request, DEViewState* view);
LRESULT DESetRenderRect(DERenderRequest* request, DEViewState* view);
LRESULT DERenderBand(DERenderRequest* request, DEViewState* view);
// Turns a rectangle in displayed-image coordinates into stored-image coordinates.
void DERectToStored(const DEViewState* view, RECT* rc);
