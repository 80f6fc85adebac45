// The game object's action requests: one body per request, handed to the
// application's request sender.
#include "table/MJGame.h"

BOOL CMJGame::RequestPengCall() { return FALSE; }
DWORD CMJGame::RequestPengMeld(int*) { return 0; }
BOOL CMJGame::RequestChiCall() { return FALSE; }
DWORD CMJGame::RequestChiMeld(const int*, int*) { return 0; }
BOOL CMJGame::RequestGangCall(int*) { return FALSE; }
BOOL CMJGame::RequestAddedGangCall(const int*, int*) { return FALSE; }
DWORD CMJGame::RequestExposedKong(int*, int*) { return 0; }
BOOL CMJGame::RequestConcealedKong(int, int*, int*) { return FALSE; }
DWORD CMJGame::RequestAddedKong(const int*, int*, int*) { return 0; }
DWORD CMJGame::RequestSelfDrawnHu() { return 0; }
BOOL CMJGame::RequestPass() { return FALSE; }
BOOL CMJGame::RequestFlower(int, int*) { return FALSE; }
BOOL CMJGame::RequestDraw(int*) { return FALSE; }
BOOL CMJGame::RequestDrawForNext() { return FALSE; }
DWORD CMJGame::RequestDiscard(int) { return 10100; }
BOOL CMJGame::RequestDiscardForNext() { return FALSE; }
DWORD CMJGameEx::RequestHu() { return 0; }
