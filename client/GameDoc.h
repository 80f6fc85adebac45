#pragma once
// CGameDoc, the document of the game's single-document template. The game
// keeps its data in the application; the document only completes the
// template.

#include "platform/classlib.h"

class CGameDoc : public CDocument {
    DECLARE_DYNCREATE(CGameDoc)
public:
    CGameDoc() = default;
};
