/*
 * Gives dialogs the open workbench window, and shows the stored-layout browser through a
 * replaceable factory kept in a function-local static.
 */
#include "workbench/TypesettingForm.h"

#include <QDialog>

#include <utility>

#include "core/mdlMainTypesetting.h"

// dynamic_cast yields null when the global is null or is not a TypesettingForm.
TypesettingForm* CurTypesettingForm() { return dynamic_cast<TypesettingForm*>(mdlMain::gTypesettingForm); }

namespace workbench {
namespace {

OwnedDialogFactory& OldLayoutViewFactory() {
    static OwnedDialogFactory factory;
    return factory;
}

}  // namespace

OwnedDialogFactory SetOldLayoutViewFactory(OwnedDialogFactory factory) {
    return std::exchange(OldLayoutViewFactory(), std::move(factory));
}

void ShowOldLayoutView(QWidget* owner) {
    if (!OldLayoutViewFactory()) return;
    const std::unique_ptr<QDialog> view = OldLayoutViewFactory()(owner);
    if (view) view->exec();
}

}  // namespace workbench
