// The document window's part when a line dialog or picker is driven on its own: the line
// it accepted written through the windows' one writer and committed, without the totals
// a window adds, and the lines read again.
#pragma once

#include "session/DataModule.h"
#include "rules/Documents.h"
#include "ui/DataSetModel.h"
#include "patterns/frmQte.h"

namespace test {

inline DocumentLineStore lineWriter(DataSetModel *lines = nullptr)
{
    return [lines](const DocumentLine &line) {
        const bool stored = DM->WriteAndCommit([&] { WriteDocumentLine(DM->db(), line); });
        if (lines)
            lines->refresh();
        return stored;
    };
}

} // namespace test
