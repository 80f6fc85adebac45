/*
 * Makes documents and frames from runtime classes, and for a single-document template keeps at
 * most one document linked to the template. OpenDocumentFile is the main path. It reuses or
 * creates the document, creates a frame with a CCreateContext that points back at this template
 * and document, initialises the document, then passes the frame to InitialUpdateFrame. AddDocument
 * and RemoveDocument keep each document's m_pDocTemplate and m_pOnlyDoc in step. The destructor
 * and DiscardNewFrame undo that link on shutdown or failure.
 */
#include "platform/classlib/DocTemplate.h"

#include "platform/classlib/Document.h"
#include "platform/classlib/FrameIds.h"
#include "platform/classlib/FrameWnd.h"
#include "platform/classlib/View.h"
#include "platform/classlib/WinThread.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_nIDResource(nIDResource) {}

CDocument* CDocTemplate::CreateNewDocument() {
    // The class must be set and derive from CDocument, which the static_cast below relies on.
    // AddDocument is virtual, so a single-document template records the result as its only
    // document.
    if (!m_pDocClass || !m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)))
        return nullptr;
    auto* document = static_cast<CDocument*>(m_pDocClass->CreateObject());
    if (!document)
        return nullptr;
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass || !m_pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    // The context carries the document and the view class into LoadFrame, for the frame to build
    // its view.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!frame)
        return nullptr;
    // A frame that fails to load has deleted itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    // The back-pointer is cleared only when it names this template.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    pDocument->SetTitle("Untitled");
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // OnCloseDocument may delete the document, and its destructor calls RemoveDocument, which
    // clears m_pOnlyDoc; the second test sees that.
    if (m_pOnlyDoc)
        m_pOnlyDoc->OnCloseDocument();
    // A document that does not delete itself is let go.
    if (m_pOnlyDoc)
        RemoveDocument(m_pOnlyDoc);
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    // A second document replaces m_pOnlyDoc without the first one being closed.
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::CloseAllDocuments(BOOL) {
    // bEndSession is ignored.
    if (m_pOnlyDoc)
        m_pOnlyDoc->OnCloseDocument();
}

void CSingleDocTemplate::DiscardNewFrame(CFrameWnd* pFrame, CDocument* pDoc) {
    // The document usually goes with its last view; one without views is deleted here.
    pFrame->DestroyWindow();
    // If destroying the frame already closed and deleted the document through its last view,
    // m_pOnlyDoc is null and the delete is skipped.
    if (m_pOnlyDoc == pDoc) {
        RemoveDocument(pDoc);
        delete pDoc;
    }
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // When SaveModified refuses, the call ends with null and nothing is changed.
        if (!document->SaveModified())
            return nullptr;
        // The frame is the first view's parent frame. A document with no views is reused without a
        // frame, and InitialUpdateFrame is skipped.
        if (!document->GetViews().empty())
            frame = document->GetViews().front()->GetParentFrame();
    } else {
        document = CreateNewDocument();
        if (!document)
            return nullptr;
        created = true;
        // The frame's views must not close the document should one of them go
        // while the frame is being made.
        const BOOL autoDelete = document->m_bAutoDelete;
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        // Restored at once, whether or not the frame was made.
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            // A frame that failed has already deleted itself; only the document is left to unlink
            // and delete.
            RemoveDocument(document);
            delete document;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        // The default title is set before OnNewDocument, so an override of OnNewDocument can still
        // change it.
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            // A reused document stays open in its frame after a failure; only one that this call
            // created is torn down.
            if (created)
                DiscardNewFrame(frame, document);
            return nullptr;
        }
    } else if (!document->OnOpenDocument(lpszPathName)) {
        if (created)
            DiscardNewFrame(frame, document);
        return nullptr;
    }
    if (created) {
        CWinThread* thread = AfxGetThread();
        // Only the first frame made becomes the main window; later ones never replace it.
        if (thread && !thread->m_pMainWnd)
            thread->m_pMainWnd = frame;
    }
    if (frame)
        InitialUpdateFrame(frame, document, bMakeVisible);
    return document;
}
