/*
 * Registers CGameDoc's runtime class so the single-document template can create it at run time.
 */
#include "client/GameDoc.h"

IMPLEMENT_DYNCREATE(CGameDoc, CDocument)
