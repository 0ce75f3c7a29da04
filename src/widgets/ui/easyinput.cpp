/*
 * Holds a modal dialog of labelled float values edited in a grid. AddRow stores each row in the
 * private Grid, and exec refreshes the grid and sizes its view before running the dialog. Edits go
 * through the view straight into the caller's floats. Each row keeps its own copy of its range,
 * which is tied to the row's label whenever the table is filled.
 */
#include "widgets/ui/easyinput.h"

#include "widgets/easytable.h"
#include "widgets/ui/easytableview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

class CEasyInput::Grid : public CEasyTableWnd {
public:
    struct Row {
        std::string label;
        float* value;
        std::string format;
        std::optional<kv::check::FieldRange> range;  // named by the row's label
    };
    std::vector<Row> rows;

    int FillTable() override {
        m_nPos = 0;
        ClearEasyTable();
        int lie[] = {0, 110, 100, -1};
        LieWid2LiePos(lie);
        IniEasyTable(10, 0, lie);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows are numbered from 1, so entry i of the list lands on table row i + 1.
            const int r = static_cast<int>(i) + 1;
            AddText(r, 1, "%s", rows[i].label.c_str());
            CETCell* cell = AddFloat(r, 2, rows[i].value, rows[i].format.c_str());
            if (Row& row = rows[i]; cell && row.range) {
                // The label points into the row's own string, so it stays valid only while the
                // rows vector does not grow; rows are added before exec.
                row.range->label = row.label.c_str();
                cell->SetRange(*row.range);
            }
        }
        m_nRowCount = static_cast<int>(rows.size());
        return 1;
    }
};

CEasyInput::CEasyInput(QWidget* parent, const std::string& title, int width, int height)
    : QDialog(parent), m_grid(std::make_unique<Grid>()) {
    setWindowTitle(QString::fromStdString(title));
    m_view = new EasyTableView(m_grid.get(), this);
    m_view->setMinimumSize(width, height);
    m_view->horizontalHeader()->hide();
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("1");
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
}

CEasyInput::~CEasyInput() {
    // The window goes first: it lets go of the grid.
    delete m_view;
    m_view = nullptr;
}

void CEasyInput::AddRow(const std::string& label, float* value, const char* format,
                        const kv::check::FieldRange* range) {
    // A null format falls back to "%.2f". The range is copied, so the caller's object need not
    // outlive this call.
    m_grid->rows.push_back({label, value, format ? format : "%.2f",
                            range ? std::optional<kv::check::FieldRange>(*range) : std::nullopt});
}

int CEasyInput::exec() {
    m_grid->UpdateTable();
    // Tall enough for the rows, up to a screenful.
    const int rows = static_cast<int>(m_grid->rows.size());
    // For example, 5 rows give 5 * 24 + 8 = 128 pixels, and 30 rows are capped at 16, giving 392.
    // The size set in the constructor is never shrunk.
    m_view->setMinimumHeight(std::max(m_view->minimumHeight(), std::min(rows, 16) * 24 + 8));
    return QDialog::exec();
}
