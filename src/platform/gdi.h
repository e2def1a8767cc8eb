#pragma once
// Device contexts and drawing objects. Coordinates are device pixels, origin top left.
// Implemented on QPainter (gdi/*.cpp); no Qt type appears here.

#include "platform/types.h"

namespace plat {

/// GetPixel outside the image, or on a context that has no pixels to read.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Device contexts ----
HDC CreateCompatibleDC(HDC reference);  // a memory context; draws into its selected bitmap
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

// ---- Drawing objects ----
HGDIOBJ GetStockObject(int index);
inline HBRUSH GetStockBrush(int index) { return HBRUSH(GetStockObject(index)); }
inline HPEN GetStockPen(int index) { return HPEN(GetStockObject(index)); }
inline HFONT GetStockFont(int index) { return HFONT(GetStockObject(index)); }
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // copies the bitmap: it may be deleted at once
HFONT CreateFontIndirect(const LOGFONT* font);
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);  // resources/bitmaps/<name>.bmp
/// Fills a BITMAP record (sizeof(BITMAP) bytes at most); returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);
/// Selecting returns the object of that kind that was selected before (none on failure).
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HFONT SelectObject(HDC dc, HFONT font);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
/// Stock objects and objects still selected somewhere are not deleted (returns FALSE).
BOOL DeleteObject(HGDIOBJ object);

// ---- Context state ----
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// ---- Drawing ----
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);  // count -1: NUL-terminated
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Polyline(HDC dc, const POINT* points, int count);
DWORD MoveTo(HDC dc, int x, int y);
BOOL LineTo(HDC dc, int x, int y);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// ---- Text metrics and fonts ----
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
DWORD GetTextExtent(HDC dc, const char* text, int count);  // low word width, high word height
/// How much of text fits within maxExtent when drawn by TextOut from x: *fit gets the bytes of
/// the longest run of whole characters from the start that ends at or before maxExtent, and
/// *size (when given) the width of those and the cell height. Measured as TextOut lays out.
BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, SIZE* size);
int GetTextFace(HDC dc, int count, char* faceName);
/// Calls proc for every font (face null) or every font of one face the device offers.
int EnumFonts(HDC dc, const char* face, FONTENUMPROC proc, LPARAM data);

// ---- Printer contexts and escapes (the drivers live in printers/) ----
HDC CreateDC(const char* driver, const char* device, const char* port, const void* initData);
HDC CreateIC(const char* driver, const char* device, const char* port, const void* initData);
int Escape(HDC dc, int escape, int inCount, const void* in, void* out);
/// Why the job on dc failed, in the system's words ("/home/ann/Documents: No space left on
/// device", the spooler's own message), cut to size - 1 characters; "" and 0 while nothing
/// failed or no reason is known. Asked before DeleteDC, which forgets it.
int GetJobFailure(HDC dc, char* buffer, int size);
/// The title the document of the next job on dc carries (a PDF's Title), where it differs
/// from the job's name given to STARTDOC, which the spooler shows: set before STARTDOC.
/// FALSE when dc is no printer context or a job is already open.
BOOL SetJobDocumentTitle(HDC dc, const char* title);

}  // namespace plat
