#pragma once

#include <QDialog>

#include <functional>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The "About" box: product and version, the project's links, the libraries this
// build links, the notices for what the build ships, translations and the licence.
class Tdlg_about : public QDialog
{
    Q_OBJECT
public:
    explicit Tdlg_about(QWidget *parent = nullptr);

    QTabWidget *Pages() const { return m_pages; }
    QTreeWidget *Credits() const { return m_credits; }
    QTreeWidget *Contributors() const { return m_contributors; }

    // Opens an address in the desktop's browser; tests replace it.
    static std::function<void(const QUrl &url)> OpenUrl;

private:
    QWidget *makeMakerPage();
    QWidget *makeCreditsPage();
    QWidget *makeLegalPage();
    QWidget *makeTranslationsPage();
    QWidget *makeLicensePage();
    void openRowSite(QTreeWidget *list, QTreeWidgetItem *item, int column);

    QTabWidget *m_pages;
    QTreeWidget *m_credits = nullptr;
    QTreeWidget *m_contributors = nullptr;
};
