/*
 * Builds the failure text from the current language's three labels placed around the class name,
 * the method name and the reason.
 */
#include "model/ErrInfo.h"

#include "core/clsLanguage.h"

std::string ErrInfoText(std::string_view className, std::string_view method, std::string_view reason) {
    const clsLanguage& l = gLanguage();
    std::string text = l.G_Mdl();
    text.append(className).append(" ").append(l.G_Fun()).append(method).append(" ");
    return text.append(l.G_Err()).append(reason);
}
