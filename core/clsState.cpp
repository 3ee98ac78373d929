/*
 * Turns stored layout state codes into display texts from the global language catalogue.
 */
#include "core/clsState.h"

#include "core/TextTrim.h"
#include "core/clsLanguage.h"

std::string clsState::GetName(const std::string& code) const {
    // Trimming lets " 3 " match Working; an unmatched value comes back trimmed.
    const std::string state = TrimBlanks(code);
    const clsLanguage& texts = gLanguage();
    if (state == LayoutOver()) return texts.G_State_LayoutOver();
    if (state == PicOver()) return texts.G_State_PicOver();
    if (state == Working()) return texts.G_State_Working();
    if (state == Wait()) return texts.G_State_Wait();
    if (state == Stoped()) return texts.G_State_Stop();
    if (state == Interrupt()) return texts.G_State_Interrupt();
    return state;
}

clsState& gState() {
    static clsState state;
    return state;
}
