#pragma once
// CDocument, the data a template's views show. The client's documents hold no
// data of their own; the class keeps the list of views, the title and the
// modified flag, routes commands on to its template, and closes its frames
// when it is closed.

#include <string>
#include <vector>

#include "platform/classlib/CmdTarget.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CDocument)
public:
    CDocument() = default;
    // Lets go of its views (which outlive it only while being destroyed).
    ~CDocument() override;

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const std::string& GetPathName() const { return m_strPathName; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // The views, in the order they were added.
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    void AddView(CView* pView);
    // The last view going closes the document (when m_bAutoDelete).
    void RemoveView(CView* pView);
    // OnUpdate of every view but the sender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // A new, empty document: DeleteContents, not modified.
    virtual BOOL OnNewDocument();
    // Documents are not read from files in this library: answers FALSE
    // unless a derived document reads the file itself.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Destroys every frame that shows the document, then deletes it (when
    // m_bAutoDelete).
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    // Asked before a frame showing the document closes; nothing is kept in
    // files, so the base only asks SaveModified.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    virtual void OnChangedViewList();

    // The document's own map, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;
    // Set by the template that made the document.
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;
};
