#pragma once
// The document template: which document, frame and view classes make up a
// window of the application, and the resource id of the frame. A single-
// document template keeps at most one document open: a new one replaces it
// in the same frame.

#include "platform/classlib/CmdTarget.h"
#include "platform/classlib/CreateContext.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // Closes (and deletes) the documents it still has.
    ~CDocTemplate() override = default;

    UINT GetResourceID() const { return m_nIDResource; }

    // A new document of the document class, added to this template; null
    // when the class cannot be made.
    virtual CDocument* CreateNewDocument();
    // A new frame of the frame class showing the document, made from the
    // template's resource id; null when the frame cannot be made (the frame
    // object is then gone).
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (null path) or one read from a file, shown in a frame.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual void CloseAllDocuments(BOOL bEndSession) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument);

    CRuntimeClass* m_pDocClass = nullptr;
    CRuntimeClass* m_pFrameClass = nullptr;
    CRuntimeClass* m_pViewClass = nullptr;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    UINT m_nIDResource = 0;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    CDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

    // Without a document yet: a new document and a new frame; the frame
    // becomes the thread's main window when it has none. Otherwise the open
    // document is reused (emptied for a new one) in its frame.
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    void CloseAllDocuments(BOOL bEndSession) override;

protected:
    // Destroys a frame made for a document that could not be set up.
    void DiscardNewFrame(CFrameWnd* pFrame, CDocument* pDoc);

    CDocument* m_pOnlyDoc = nullptr;
};
