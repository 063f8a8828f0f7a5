// Helpers between the entity wrappers and the host: object snap with the
// user's snap modes, the pick distance that decides whether a point is at a
// grip, fitting a picture into a rectangle, loading an application, and a
// block's preview as a window bitmap.
#pragma once

#include <windows.h>

#include <vector>

#include "SdsVector.h"

// Snaps with the host's "OSMODE" modes (intersection left out); false, and
// the point unchanged, when the host finds nothing to snap to.
bool SnapPoint(const CSdsVector& point, CSdsVector& snapped);

// The view's height in drawing units per screen pixel times the grip size.
double GetPickSize();
// Within half the pick size of the centre in x, y and z, bounds included.
bool IsPointNear(const CSdsVector& centre, const CSdsVector& point);
bool IsNearAnyPoint(const std::vector<CSdsVector>& points, const CSdsVector& point);

// A picture of the source size centred in the target, shrunk to fit and never
// enlarged; an empty rectangle for a source or target without area.
RECT FitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// The host's "_LOAD" command; true when it answers SDS_OK.
bool LoadApplication(const char* fileName);

// The block's preview stretched into a new bitmap compatible with the window
// (its client size when width and height are 0). With darkBackground black
// lines turn white on a black ground. Answers the bitmap's non-zero result,
// 0 when no bitmap could be made, or the host's answer when it gives no preview.
int GetBlockPreview(HBITMAP& bitmap, HWND window, const char* blockName, int height, int width, bool darkBackground);
