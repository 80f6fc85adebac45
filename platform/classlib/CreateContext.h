#pragma once
// CCreateContext: what a document template hands to a new frame so that the
// frame (or its splitters) can make the views of the document.

#include "platform/classlib/Object.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;   // the view to make, or null
    CDocument* m_pCurrentDoc = nullptr;         // the document the views show
    CDocTemplate* m_pNewDocTemplate = nullptr;  // the template making the frame
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
