#include "core/mdlMainTypesetting.h"

#include <QDialog>

#include <utility>

namespace mdlMain {

QDialog* gTypesettingForm = nullptr;

namespace {
TypesettingFormFactory& Factory() {
    static TypesettingFormFactory factory;
    return factory;
}
}  // namespace

TypesettingFormFactory SetTypesettingFormFactory(TypesettingFormFactory factory) {
    std::swap(Factory(), factory);
    return factory;
}

void ShowTypesettingForm() {
    if (gTypesettingForm || !Factory()) return;
    std::unique_ptr<QDialog> form = Factory()();
    if (!form) return;
    // Owned here: the window must not delete itself when it closes.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    gTypesettingForm = form.get();
    form->exec();
    gTypesettingForm = nullptr;
}

}  // namespace mdlMain
