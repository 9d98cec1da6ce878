#pragma once
// The text pages that save themselves on every change: the links `links`, the help texts
// `HELP` and `memo_help` (the banner), and the organizer memo `Memo1`. The author's name
// on the About page unlocks the help texts for editing.

#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;

namespace widgets {
class Memo;
}

namespace pages {

class TextPages : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        widgets::Memo *links;
        widgets::Memo *memo_help;
        widgets::Memo *HELP;
        widgets::Memo *Memo1;
        QLabel *name;
        // The file names, read afresh at every save.
        QLineEdit *links_safe_file_path;
        QLineEdit *org_safe_file_path;
    };
    struct Services {
        std::function<bool()> visible;
        std::function<void(const QString &)> appendError;
    };

    TextPages(const Widgets &widgets, Services services, QObject *parent);

    void linksChange();
    void memo_helpChange();
    void HELPChange();
    void Memo1Change();
    void nameClick();

private:
    void saveText(widgets::Memo *memo, const QString &fileName, const QString &errorLine);

    Widgets m_ui;
    Services m_services;
};

} // namespace pages
