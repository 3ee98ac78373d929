#pragma once

// Every key of section "Language" of the language file, in catalogue order.
// TEXT(name): a text returned unchanged; FORMAT(name): a text with "&n1".."&n3" placeholders,
// returned through a property that takes the values (declared by hand in clsLanguage.h).
#define QUORVEL_LANGUAGE_KEYS(TEXT, FORMAT) \
    TEXT(G_Yes) TEXT(G_No) TEXT(G_Y) TEXT(G_N) TEXT(G_Cancel) TEXT(G_Ok) TEXT(G_Abandoned) TEXT(G_Close) \
    TEXT(G_Retrun) TEXT(G_Exit) TEXT(G_Changes) TEXT(G_Edit) TEXT(G_Save) TEXT(G_Mm) TEXT(G_Cm) TEXT(G_M) \
    TEXT(G_In) TEXT(G_Cm2) TEXT(G_M2) TEXT(G_In2) TEXT(G_SysTips) TEXT(G_Mdl) TEXT(G_Fun) TEXT(G_Err) \
    TEXT(G_DBLinkErr) TEXT(G_State_Working) TEXT(G_State_Wait) TEXT(G_State_Stop) TEXT(G_State_PicOver) \
    TEXT(G_DBLinkErr_NoDataFolder) FORMAT(G_DBLinkErr_Missing0) FORMAT(G_DBLinkErr_Folder0) \
    FORMAT(G_DBLinkErr_NotADatabase0) FORMAT(G_DBLinkErr_NoAccess0) FORMAT(G_DBLinkErr_DiskFull0) \
    FORMAT(G_DBLinkErr_MakeIt0) FORMAT(G_DBLinkErr_DanglingLink0) TEXT(G_DBLinkErr_MendLink) \
    FORMAT(G_DBLinkErr_Empty0) FORMAT(G_DBLinkErr_NotAFile0) FORMAT(G_DBLinkErr_Link0) TEXT(G_DBLinkErr_MoveAway) \
    TEXT(G_DBLinkErr_Restore) TEXT(G_DBLinkErr_GiveAccess) \
    TEXT(G_DbInUse) \
    TEXT(G_State_LayoutOver) TEXT(G_State_Interrupt) TEXT(G_PicNum) TEXT(G_PicArea) TEXT(G_LayoutArea) \
    TEXT(G_Notes_No) TEXT(G_Notes_Bottom) TEXT(G_Notes_Right) \
    TEXT(M_Main_IsRuning) \
    TEXT(C_Devices_BHRepeat) TEXT(C_Devices_NoDevice) TEXT(C_Devices_IsUsed) TEXT(C_Devices_NoOldLayout) \
    TEXT(C_Layouts_unFindOldLayout) \
    TEXT(F_ChangePicNotes_Caption) TEXT(F_ChangePicNotes_Title) TEXT(F_ChangePicNotes_Location) \
    TEXT(F_ChangePicNotes_Size) \
    TEXT(F_Check_Title) \
    TEXT(F_Device_Caption) TEXT(F_Device_Title) TEXT(F_Device_Frame1) TEXT(F_Device_Frame4) \
    TEXT(F_Device_optOutMode1) TEXT(F_Device_optOutMode2) TEXT(F_Device_Bh) TEXT(F_Device_Name) \
    TEXT(F_Device_DPI) TEXT(F_Device_InchW) TEXT(F_Device_InchH) TEXT(F_Device_Center) \
    TEXT(F_Device_Rotate180) TEXT(F_Device_CmW) TEXT(F_Device_CmH) TEXT(F_Device_PrinteMargin) \
    TEXT(F_Device_PrinteWidthRevise) TEXT(F_Device_PrinteHeightRevise) TEXT(F_Device_AllowWCut) \
    TEXT(F_Device_AllowHCut) TEXT(F_Device_Printer) TEXT(F_Device_PrinterSet) TEXT(F_Device_IccFile) \
    TEXT(F_Device_PicIccFile) TEXT(F_Device_Frame2) TEXT(F_Device_InPath) TEXT(F_Device_OutPath) \
    TEXT(F_Device_Frame3) TEXT(F_Device_R) TEXT(F_Device_G) TEXT(F_Device_B) TEXT(F_Device_Brightness) \
    TEXT(F_Device_Contrast) TEXT(F_Device_Preview) TEXT(F_Device_New) TEXT(F_Device_Edit) \
    TEXT(F_Device_NameEmpty) FORMAT(F_Device_DPIRange0) FORMAT(F_Device_WRange0) FORMAT(F_Device_HRange0) \
    TEXT(F_Device_AllowedRoot) TEXT(F_Device_AllowedINPathLen) TEXT(F_Device_NoInPath) \
    TEXT(F_Device_MastInPath) TEXT(F_Device_AllowedOutPathLen) TEXT(F_Device_NoOutPath) \
    TEXT(F_Device_MastOutPath) TEXT(F_Device_AllowedSame) TEXT(F_Device_AllowedIccFileLen) \
    TEXT(F_Device_IccFileNoExists) TEXT(F_Device_AllowedPicIccFileLen) TEXT(F_Device_PicIccFileNoExists) \
    TEXT(F_Device_MastSelectPrinter) TEXT(F_Device_ErrSetPrinter) TEXT(F_Device_MastSetPrinter) TEXT(F_Device_BhRange) \
    FORMAT(F_Device_IccUnreadable0) FORMAT(F_Device_IccNotRgb0) FORMAT(F_Device_PicIccNotRgb0) \
    FORMAT(F_Device_IccNoTransform0) FORMAT(F_Device_IccNotEmbeddable0) \
    TEXT(F_Err_Caption) \
    TEXT(F_Info_Caption) \
    TEXT(F_YesNo_Caption) \
    TEXT(F_OldLayoutView_Caption) FORMAT(F_OldLayoutView_Title0) TEXT(F_OldLayoutView_AllowedEdit) \
    TEXT(F_OldLayoutView_SelectLayout) TEXT(F_OldLayoutView_GetLayoutErr) TEXT(F_OldLayoutView_IsSaveing) \
    TEXT(F_OldLayoutView_IsStoping) \
    TEXT(F_PathCx_Include) TEXT(F_PathCx_LoadPic) TEXT(F_PathCx_AfterSelectClose) TEXT(F_PathCx_UnFindPath) \
    TEXT(F_PicSetNotes_Caption) TEXT(F_PicSetNotes_Loacation) TEXT(F_PicSetNotes_Width) \
    TEXT(F_PicShow_Caption) \
    TEXT(F_RGBSeting_Caption) TEXT(F_RGBSeting_R) TEXT(F_RGBSeting_G) TEXT(F_RGBSeting_B) \
    TEXT(F_RGBSeting_Brightness) TEXT(F_RGBSeting_Contrast) \
    TEXT(F_SomePic_Title) \
    TEXT(F_SysParameters_Caption) TEXT(F_SysParameters_Location) TEXT(F_SysParameters_Size) \
    TEXT(F_SysParameters_SoLong) TEXT(F_SysParameters_Depth) TEXT(F_SysParameters_Decimal) \
    TEXT(F_SysParameters_ShowUnits) TEXT(F_SysParameters_TypesetingFlag) TEXT(F_SysParameters_WorkModel) \
    TEXT(F_SysParameters_WorkDisk) TEXT(F_SysParameters_RamWorkModel) TEXT(F_SysParameters_DiskWorkModel) \
    TEXT(F_SysParameters_AutoReset) TEXT(F_SysParameters_AllowSelectCut) \
    TEXT(F_SysParameters_AllowSelectOutPath) TEXT(F_SysParameters_AllowSelectTypesetingFlag) \
    TEXT(F_SysParameters_HoldFront) TEXT(F_SysParameters_HoldBack) TEXT(F_SysParameters_ShowInch) \
    TEXT(F_SysParameters_ShowCm) TEXT(F_SysParameters_UseTips) TEXT(F_SysParameters_UsePixel) \
    TEXT(F_SysParameters_UseSize) TEXT(F_SysParameters_SaveErr) \
    TEXT(F_UnTypeSetting_Caption) TEXT(F_UnTypeSetting_Title) TEXT(F_UnTypeSetting_Path) \
    TEXT(F_UnTypeSetting_Search) TEXT(F_UnTypeSetting_ImportToList) TEXT(F_UnTypeSetting_TypesetingOK) \
    TEXT(F_UnTypeSetting_HavePic) TEXT(F_UnTypeSetting_AllPath) \
    TEXT(F_Main_M_Layout) TEXT(F_Main_M_LayoutNew) TEXT(F_Main_M_LayoutEdit) TEXT(F_Main_M_LayoutWork) \
    TEXT(F_Main_M_LayoutDWorkAll) TEXT(F_Main_M_LayoutWorkAll) TEXT(F_Main_M_LayoutStop) \
    TEXT(F_Main_M_LayoutDStopAll) TEXT(F_Main_M_LayoutStopAll) TEXT(F_Main_M_LayoutDel) \
    TEXT(F_Main_M_LayoutDDelAll) TEXT(F_Main_M_LayoutDelAll) TEXT(F_Main_M_CFG) TEXT(F_Main_M_Device) \
    TEXT(F_Main_M_DeviceAdd) TEXT(F_Main_M_DeviceEdit) TEXT(F_Main_M_DeviceDel) TEXT(F_Main_M_DeviceWork) \
    TEXT(F_Main_M_DeviceStop) TEXT(F_Main_M_Seting) TEXT(F_Main_M_Parameter) TEXT(F_Main_M_CFGSearch) \
    TEXT(F_Main_M_Help) TEXT(F_Main_M_HelpContent) TEXT(F_Main_M_HelpAbout) TEXT(F_Main_Gd_1) \
    TEXT(F_Main_Gd_2) TEXT(F_Main_Gd_3) TEXT(F_Main_Gd_4) TEXT(F_Main_Gd_5) TEXT(F_Main_Gd_6) \
    TEXT(F_Main_Gd_7) TEXT(F_Main_Gd_8) TEXT(F_Main_Gd_9) TEXT(F_Main_Gd_10) TEXT(F_Main_Gd_11) \
    TEXT(F_Main_Gd_12) TEXT(F_Main_Gd_13) TEXT(F_Main_Gd_14) TEXT(F_Main_Gd_15) TEXT(F_Main_Gd_16) \
    TEXT(F_Main_Gd_17) TEXT(F_Main_Gd_18) TEXT(F_Main_Gd_19) TEXT(F_Main_Gl_1) TEXT(F_Main_Gl_2) \
    TEXT(F_Main_Gl_3) TEXT(F_Main_Gl_4) TEXT(F_Main_Gl_5) TEXT(F_Main_Gl_6) TEXT(F_Main_Gl_7) \
    TEXT(F_Main_Gl_8) TEXT(F_Main_Gl_9) TEXT(F_Main_Gl_10) TEXT(F_Main_Gl_11) TEXT(F_Main_FrameD) \
    TEXT(F_Main_FrameL) TEXT(F_Main_SelectDevice) TEXT(F_Main_NotGetDevice) TEXT(F_Main_GetLayoutErr) \
    TEXT(F_Main_GetLayoutDataErr) TEXT(F_Main_AllowedEditLayoutAgain) TEXT(F_Main_SaveLayoutErr) \
    TEXT(F_Main_EditLayoutErr) TEXT(F_Main_AllowedExit) TEXT(F_Main_unFindLayout) TEXT(F_Main_AddDeviceErr) \
    TEXT(F_Main_EditDeviceErr) TEXT(F_Main_DelDeviceErr) TEXT(F_Main_ToDelDevice) \
    TEXT(F_Main_AllowedDelLayout) FORMAT(F_Main_ToDelLayout0) TEXT(F_Main_ToDelAllDLayout) \
    TEXT(F_Main_ToDelAllLayout) TEXT(F_Main_AllowedNewLayout) TEXT(F_Main_AllowedEditCurrentLayout) \
    TEXT(F_Main_AllowedDelCurrentLayout) TEXT(F_Main_AllowedWorkCurrentLayout) \
    TEXT(F_Main_AllowedStopCurrentLayout) TEXT(F_Main_AllowedEditDevice) TEXT(F_Main_DeviceWorkState) \
    TEXT(F_Main_DeviceStopState) TEXT(F_Main_AllowedWork) TEXT(F_Main_AllowedStop) \
    TEXT(F_Main_AllowedLayoutToWork) TEXT(F_Main_ActivationDeviceErr) \
    FORMAT(F_Main_ResultsWait0) TEXT(F_Main_ResultsWaitExit) \
    FORMAT(F_Main_MayBePrinted0) FORMAT(F_Main_MayBeWritten0) FORMAT(F_Main_PrintAgain0) \
    FORMAT(F_Main_MayBePrintedEdit0) FORMAT(F_Main_MayBePrintedSent0) \
    TEXT(F_Main_JobFailedSendAgain) FORMAT(F_Main_ResultsUnstoredExit0) FORMAT(F_Main_JobNotice0) \
    FORMAT(F_Main_DeletedHidden0) TEXT(F_Main_DeletedSheetBack) TEXT(F_Main_DeletedAgreedBack) \
    FORMAT(F_Main_DeletedSheetKept0) FORMAT(F_Main_DeletedAgreedKept0) FORMAT(F_Main_DeletedFileBack0) \
    FORMAT(F_Main_DeletedFileKept0) FORMAT(F_Main_DeletedStuck0) FORMAT(F_Main_DeletedNoName0) \
    FORMAT(F_Main_DeletedUnknown0) FORMAT(F_Main_DeletedInUse0) FORMAT(F_Main_DeletedLockRefused0) \
    FORMAT(F_Main_DeletedUnread0) \
    TEXT(F_Typeseting_M_Rotation) TEXT(F_Typeseting_M_Del) TEXT(F_Typeseting_M_Info) TEXT(F_Typeseting_M_Show) \
    TEXT(F_Typeseting_M_NewLayout) TEXT(F_Typeseting_M_ClearLayout) TEXT(F_Typeseting_M_SaveAll) \
    TEXT(F_Typeseting_M_DelPathRecord) TEXT(F_Typeseting_M_DelAllPathRecord) TEXT(F_Typeseting_T_OnlySaveInfo) \
    TEXT(F_Typeseting_T_SearchPath) TEXT(F_Typeseting_T_ListPath) TEXT(F_Typeseting_T_SetNotes) \
    TEXT(F_Typeseting_T_UnTypesetingSearch) TEXT(F_Typeseting_T_ShowLayout) TEXT(F_Typeseting_AutoWCut) \
    TEXT(F_Typeseting_AutoHCut) TEXT(F_Typeseting_Layout) TEXT(F_Typeseting_CopyNum) \
    TEXT(F_Typeseting_OutPath) TEXT(F_Typeseting_Lsjl) TEXT(F_Typeseting_Notes) TEXT(F_Typeseting_NotesSize) \
    TEXT(F_Typeseting_ToClearLayout) TEXT(F_Typeseting_CurLayoutIsEmpty) TEXT(F_Typeseting_InputName) \
    TEXT(F_Typeseting_NoOutPath) TEXT(F_Typeseting_FileNameSoLong) TEXT(F_Typeseting_SaveErr) \
    TEXT(F_Typeseting_ClearLayoutDetailErr) TEXT(F_Typeseting_AllowedRoot) TEXT(F_Typeseting_NoPath) \
    TEXT(F_Typeseting_NoPic) TEXT(F_Typeseting_GetDeviceErr) TEXT(F_Typeseting_CreatLayoutErr) \
    TEXT(F_Typeseting_Device) TEXT(F_Typeseting_GetOldLayoutDetailErr) \
    TEXT(F_Typeseting_LoadOldLayoutDetailErr) TEXT(F_Typeseting_PathPic) TEXT(F_Typeseting_Loading) \
    TEXT(F_Typeseting_Horizontal) TEXT(F_Typeseting_Vertical) TEXT(F_Typeseting_PleaseSelectPic) \
    TEXT(F_Typeseting_NoSavedToExit) TEXT(F_Typeseting_HaveUnTypesetingPicToExit) \
    TEXT(F_Typeseting_ChangeDeviceAfterSave) FORMAT(F_Typeseting_CopyNTimes0) TEXT(F_Typeseting_Full) \
    TEXT(F_Typeseting_HaveUnTypesetingPicToDel) TEXT(F_Typeseting_HaveUnTypesetingPicToDelAll) \
    TEXT(F_Typeseting_LostPics) TEXT(F_Typeseting_SizeOverflow) \
    TEXT(F_Typeseting_LostPicsNotSent) TEXT(F_Typeseting_ChangedPics) TEXT(F_Typeseting_ChangedPicsNotSent) \
    TEXT(F_Typeseting_NameControlChar) FORMAT(F_Typeseting_NameChar0) TEXT(F_Typeseting_NameDots) \
    FORMAT(F_Typeseting_NameTooLong0) FORMAT(F_Typeseting_NameUsed0) TEXT(F_Typeseting_PicsLeftOut) \
    TEXT(F_Typeseting_LeftOutName) TEXT(F_Typeseting_LeftOutNotAFile) TEXT(F_Typeseting_LeftOutEmpty) \
    TEXT(F_Typeseting_LeftOutNoPicture) TEXT(F_Typeseting_LeftOutDamaged) TEXT(F_Typeseting_LeftOutTruncated) \
    TEXT(F_Typeseting_LeftOutTooLarge) TEXT(F_Typeseting_LeftOutUnreadable) TEXT(F_Typeseting_CountsNotKept) \
    TEXT(F_Main_CopiesNotGivenBack) TEXT(F_Main_CopiesPending) TEXT(F_Main_CopiesForget) TEXT(F_Main_CopiesDbErr) \
    TEXT(F_Main_CopiesDbErrNoFolder) TEXT(F_Main_CopiesDamaged) FORMAT(F_Typeseting_ReplaceFile0) \
    FORMAT(F_Typeseting_OutputIsFolder0) FORMAT(F_Typeseting_ReplaceMaybeOwnFile0) \
    FORMAT(F_Typeseting_ReplaceChangedFile0) FORMAT(F_Typeseting_OutputUnreadable0) \
    TEXT(F_UnTypeSetting_FoldersUnread) TEXT(F_UnTypeSetting_FolderGone) TEXT(F_UnTypeSetting_FolderNotAFolder) \
    TEXT(F_UnTypeSetting_FolderUnreadable) TEXT(F_UnTypeSetting_PicsUnread) TEXT(F_Typeseting_FoldersUnread) \
    FORMAT(F_Typeseting_ReplaceCameFile0) FORMAT(F_Main_JobFailed0) TEXT(G_Copy) \
    FORMAT(F_Typeseting_NotSentAgain0) FORMAT(F_Typeseting_NotSentDeviceStopped0) \
    TEXT(F_Exclusive_Caption) FORMAT(F_Exclusive_Title) \
    TEXT(F_ActivationDevice_Caption) TEXT(F_ActivationDevice_TitleWorking) TEXT(F_ActivationDevice_TitleOk) \
    FORMAT(F_ActivationDevice_TitleErr) TEXT(F_ActivationDevice_InfoWorking) TEXT(F_ActivationDevice_InfoOk) \
    TEXT(F_ActivationDevice_InfoErr) \
    TEXT(D_CreateLayoutErr) TEXT(D_LinkToDBErr) TEXT(D_CreateBackPicErr) TEXT(D_LoadSubPicErr) \
    TEXT(D_CreateSubPicErr) TEXT(D_SubPicSizeErr) TEXT(D_SaveAccidentErr) TEXT(D_SaveUnpredictableErr)

// Keys the program added to the list above. A language file without them (a translation, an
// older file) still loads: a missing or empty value gives this English text, the same as the
// delivered file holds.
#define QUORVEL_LANGUAGE_OWN_TEXTS(OWN) \
    OWN(G_DBLinkErr_NoDataFolder, "The data folder is not known, so the database file cannot be found.") \
    OWN(G_DBLinkErr_Missing0, "The database file does not exist: &n1") \
    OWN(G_DBLinkErr_Folder0, "A folder stands where the database file should be: &n1") \
    OWN(G_DBLinkErr_NotADatabase0, "The file is not a database, it is damaged, or it was made with another key: &n1") \
    OWN(G_DBLinkErr_NoAccess0, "No permission to read and write the database file or its folder: &n1") \
    OWN(G_DBLinkErr_DiskFull0, "The disk is full: &n1") \
    OWN(G_DBLinkErr_MakeIt0, "The installation helper quorvel-initdb makes the database and its data folder. The command: &n1") \
    OWN(G_DBLinkErr_DanglingLink0, \
        "A symbolic link stands at the database's path and leads to no file: &n1 points to &n2") \
    OWN(G_DBLinkErr_MendLink, "Move the link away, or restore the file it points to, then start the program again.") \
    OWN(G_DBLinkErr_Empty0, "The database file is empty and holds no database: &n1") \
    OWN(G_DBLinkErr_NotAFile0, \
        "Something other than a file (a pipe, a socket or a device) stands where the database file should be: &n1") \
    OWN(G_DBLinkErr_Link0, "&n1 (a symbolic link to &n2)") \
    OWN(G_DBLinkErr_MoveAway, \
        "Move it away, then start the program again from its desktop entry (or with quorvel-start), which makes a new, empty database where nothing stands at that path.") \
    OWN(G_DBLinkErr_Restore, \
        "If it holds this station's data, restore it from a copy, or give Database.ini beside the program the key it was made with. To begin with a new, empty database instead:") \
    OWN(G_DBLinkErr_GiveAccess, \
        "Give this user the right to read and write the file and its folder, then start the program again.") \
    OWN(G_DbInUse, \
        "Another program is using the database and keeps it from being changed; try again once that program has let it go") \
    OWN(F_Main_ResultsWait0, \
        "Another program is using the database (&n1), so the results of jobs cannot be stored in it now. The program keeps them and stores them as soon as the database is free; until then it cannot be closed.") \
    OWN(F_Main_ResultsWaitExit, \
        "Results of jobs still wait for the database, which another program is using: the program can be closed once they are stored. End that program's use of the database first.") \
    OWN(F_Main_MayBePrinted0, \
        "The last job of the layout \"&n1\" ended before its result was known (the program or its worker ended while the job waited or ran), so its page may have been printed. Output layout, Output all and the workbench's Save and output ask before they print the layout again.") \
    OWN(F_Main_MayBeWritten0, \
        "The last job of the layout \"&n1\" ended before its result was known (the program or its worker ended while the job waited or ran), so its sheet may have been written. A file at the sheet's name may be this layout's own sheet: the next job leaves it in place until the layout is edited and saved with Yes to replacing it, or the file is moved away.") \
    OWN(F_Main_PrintAgain0, \
        "The last job of the layout \"&n1\" ended before its result was known, so its page may have been printed already. Print the layout again?") \
    OWN(F_Main_MayBePrintedEdit0, \
        "The last job of the layout \"&n1\" ended before its result was known (the program or its worker ended while the job waited or ran), so its page may have been printed. In this state the layout is output only from the workbench: Edit layout, then Save and output, which asks before it prints the layout again.") \
    OWN(F_Main_MayBePrintedSent0, \
        "An earlier job of the layout \"&n1\" ended before its result was known (the program or its worker ended while the job waited or ran), so its page may have been printed; the layout was sent to be printed again all the same, as answered to the question before sending.") \
    OWN(F_Main_JobNotice0, "The last job of the layout \"&n1\" finished, and names what stands hidden beside its sheet:") \
    OWN(F_Main_DeletedHidden0, \
        "Interrupted jobs of the deleted layout \"&n1\" had left files hidden beside its sheet \"&n2\":") \
    OWN(F_Main_DeletedSheetBack, \
        "The layout's sheet, which one of them had hidden, is back at that path.") \
    OWN(F_Main_DeletedAgreedBack, \
        "The file the operator had agreed to let the layout replace, which one of them had hidden, is back at that path.") \
    OWN(F_Main_DeletedSheetKept0, \
        "The layout's sheet, held hidden while another file stands at that path, is now beside it as \"&n1\".") \
    OWN(F_Main_DeletedAgreedKept0, \
        "The file the operator had agreed to let the layout replace, held hidden while another file stands at that path, is now beside it as \"&n1\".") \
    OWN(F_Main_DeletedFileBack0, \
        "The file hidden as \"&n1\" had stood at that path and is back there.") \
    OWN(F_Main_DeletedFileKept0, \
        "The file hidden as \"&n1\" had stood at that path and is now beside it as \"&n2\", as another file stands there.") \
    OWN(F_Main_DeletedStuck0, \
        "\"&n1\" (&n2 bytes) could not be brought back to sight (&n3) and stays hidden: move it by hand.") \
    OWN(F_Main_DeletedNoName0, \
        "\"&n1\" (&n2 bytes) stays hidden, as no name beside the sheet was free to take without risking another file: move it by hand.") \
    OWN(F_Main_DeletedUnknown0, \
        "\"&n1\" (&n2 bytes) is of unknown origin and stays hidden: look at it and move it away, or remove it.") \
    OWN(F_Main_DeletedInUse0, \
        "\"&n1\" (&n2 bytes) is locked by another process, a worker that was stopped and never ended, and stays as it is: end that process, then look at the file and move it away, or remove it.") \
    OWN(F_Main_DeletedLockRefused0, \
        "\"&n1\" (&n2 bytes) stays as it is, as its file system refuses to lock it (&n3) and no one can tell whether another process works on it: look at it and move it away, or remove it.") \
    OWN(F_Main_DeletedUnread0, \
        "The files that interrupted jobs of the deleted layout \"&n1\" may have left hidden beside its sheet could not be looked at, as this station's marks could not be read from the database. Look in the folder \"&n2\" for hidden files whose names match &n3, and move them away or remove them. The database's reason:") \
    OWN(F_Main_JobFailedSendAgain, \
        "A failed layout is not output again from this window: open it with \"Edit layout\" and save it with \"Save and output\" to send it again.") \
    OWN(F_Main_ResultsUnstoredExit0, \
        "Results of jobs could not be stored in the database: &n1. If the program closes now they are lost: their layouts load as they were last stored, and a sheet may be output again. Close anyway?") \
    OWN(F_Main_CopiesDbErrNoFolder, \
        "The database could not keep the copy-count changes of pictures, so they stay recorded as they were: they are made, or asked about, at a later start of the program. The database and the reason it gave:") \
    OWN(F_Device_BhRange, "The device number must lie between 1 and 9999.") \
    OWN(F_Device_IccUnreadable0, "This file cannot be read as an ICC profile: &n1") \
    OWN(F_Device_IccNotRgb0, \
        "The device profile must be an RGB profile that pictures can be converted to, not a CMYK, Lab or grey one: &n1") \
    OWN(F_Device_PicIccNotRgb0, \
        "The profile for pictures without one must be an RGB profile that pictures can be converted from, not a CMYK, Lab or grey one: &n1") \
    OWN(F_Device_IccNoTransform0, \
        "No colour conversion to the device profile can be made with this profile (it lacks the tables a conversion needs): &n1") \
    OWN(F_Device_IccNotEmbeddable0, \
        "This device profile cannot be embedded in the saved sheets (its header does not match its length): &n1") \
    OWN(F_SysParameters_SaveErr, "The settings could not be written to the configuration file:") \
    OWN(F_Typeseting_LostPics, \
        "The files of these pictures of the stored layout cannot be found. Those with a thumbnail stay on the sheet, so that you can remove or replace them; the others are left out:") \
    OWN(F_Typeseting_LostPicsNotSent, \
        "The files of these pictures cannot be found, so the layout was neither saved nor sent. Remove or replace the pictures, or keep the layout with \"Save only\":") \
    OWN(F_Typeseting_ChangedPics, \
        "The files of these pictures of the stored layout were changed since they were placed: their proportions no longer fit their places, and a picture is never stretched. They stay on the sheet as placed, so that you can remove or replace them; until then the layout cannot be output:") \
    OWN(F_Typeseting_ChangedPicsNotSent, \
        "The files of these pictures were changed since they were placed and their proportions no longer fit their places, so the layout was neither saved nor sent. Remove or replace the pictures, or keep the layout with \"Save only\":") \
    OWN(F_Typeseting_SizeOverflow, "The positions on the sheet are out of range; the action was stopped.") \
    OWN(F_Typeseting_NameControlChar, \
        "The layout name cannot contain control characters such as tabs or line breaks.") \
    OWN(F_Typeseting_NameChar0, \
        "The layout name becomes the file name of the sheet, so it cannot contain the character \"&n1\".") \
    OWN(F_Typeseting_NameDots, \
        "The layout name becomes the file name of the sheet, so it cannot be \".\" or \"..\".") \
    OWN(F_Typeseting_NameTooLong0, \
        "The layout name is too long: with \".Jpg\" the file name of the sheet takes &n1 bytes, and the file system allows at most &n2 bytes (a letter outside plain English takes 2 to 4 bytes).") \
    OWN(F_Typeseting_NameUsed0, \
        "The layout \"&n1\" of the device \"&n2\" already writes its sheet to this file. Please choose another name.") \
    OWN(F_Typeseting_PicsLeftOut, \
        "These picture files of the folder are left out of the browser, so they cannot be placed:") \
    OWN(F_Typeseting_LeftOutName, \
        "its name holds control characters such as tabs; rename the file to place it") \
    OWN(F_Typeseting_LeftOutNotAFile, \
        "not a file but a folder, a pipe, a device or a link to nothing") \
    OWN(F_Typeseting_LeftOutEmpty, \
        "the file is empty") \
    OWN(F_Typeseting_LeftOutNoPicture, \
        "not a picture the program can read") \
    OWN(F_Typeseting_LeftOutDamaged, \
        "the picture data is damaged") \
    OWN(F_Typeseting_LeftOutTruncated, \
        "the file ends early: it was copied or written only in part") \
    OWN(F_Typeseting_LeftOutTooLarge, \
        "the picture is too large (above 120 megapixels or 65500 pixels a side)") \
    OWN(F_Typeseting_LeftOutUnreadable, \
        "the file cannot be read") \
    OWN(F_Typeseting_CountsNotKept, \
        "The copy counts of the pictures of these folders cannot be kept, because the folder cannot be written (a read-only card or share) or its picture information file is a link: pictures placed from them show 0 copies again on the next visit, and placing them again gives no warning:") \
    OWN(F_Main_CopiesNotGivenBack, \
        "The layout was deleted, but the copy counts of its pictures in these folders could not be lowered, because the folder is not there, cannot be written (a read-only card or share) or its picture information file is a link. Their pictures still count as placed; a folder that is not there has them lowered at a later start of the program, once it is there again:") \
    OWN(F_Main_CopiesPending, \
        "The copy counts of pictures in these folders still wait for changes of layouts stored or deleted before the program last ended, because the folder is not there (a card or share not connected). They are changed at a later start of the program, once the folder is there again:") \
    OWN(F_Main_CopiesForget, \
        "Forget the copy-count changes these folders wait for? The copy counts of their pictures then stay as they are in the folder, also once it is there again, and the folders are not named again. No keeps the changes waiting.") \
    OWN(F_Main_CopiesDbErr, \
        "The database could not keep the copy-count changes of pictures, so they stay recorded as they were: they are made, or asked about, at a later start of the program. The database, the reason it gave and the folders concerned:") \
    OWN(F_Main_CopiesDamaged, \
        "These recorded copy-count changes cannot be read, so they can never be made; they were removed. The copy counts of their pictures stay as they are in their folders:") \
    OWN(F_Typeseting_ReplaceFile0, \
        "The file \"&n1\" is already in the output folder, and this layout did not write it. The sheet of this layout would replace it. Replace the file? Choose No to keep it and give the layout another name.") \
    OWN(F_Typeseting_OutputIsFolder0, \
        "\"&n1\" in the output folder is a folder: the sheet of this layout cannot be written there. Give the layout another name.") \
    OWN(F_Typeseting_ReplaceMaybeOwnFile0, \
        "The file \"&n1\" is already in the output folder. It may be the sheet of this layout from a job that was interrupted, or a file this layout did not write. The sheet of this layout would replace it. Replace the file? Choose No to keep it and give the layout another name.") \
    OWN(F_Typeseting_ReplaceChangedFile0, \
        "The file \"&n1\" in the output folder has changed since this layout last saw it. The sheet of this layout would replace it. Replace the file? Choose No to keep it and give the layout another name.") \
    OWN(F_Typeseting_OutputUnreadable0, \
        "The file \"&n1\" in the output folder cannot be read (&n2), so it cannot be told whether it is the sheet of this layout, which would replace it. Give the layout another name, or save it again once the file can be read.") \
    OWN(F_UnTypeSetting_FoldersUnread, \
        "These folders could not be searched, so their pictures are not listed and may not have been placed yet:") \
    OWN(F_UnTypeSetting_FolderGone, \
        "the folder is not there (removed or renamed, or a card or share that is not inserted)") \
    OWN(F_UnTypeSetting_FolderNotAFolder, \
        "not a folder: a file stands at its place or on its path") \
    OWN(F_UnTypeSetting_FolderUnreadable, \
        "the folder cannot be read") \
    OWN(F_UnTypeSetting_PicsUnread, \
        "These files are on no layout, but they could not be read as pictures, so they are not listed:") \
    OWN(F_Typeseting_FoldersUnread, \
        "These folders cannot be read, so the browser does not show their pictures:") \
    OWN(F_Typeseting_ReplaceCameFile0, \
        "Another file now stands at \"&n1\" in the output folder: it came there while the question about the file before it was open. The sheet of this layout would replace it. Replace this file? Choose No to keep it and give the layout another name.") \
    OWN(F_Main_JobFailed0, "The last job of the layout \"&n1\" failed:") \
    OWN(F_Typeseting_NotSentAgain0, \
        "The layout \"&n1\" is saved but was not sent, so its page is not printed again. To print it, open it with \"Edit layout\" in the main window and choose \"Save and output\", answering Yes.") \
    OWN(F_Typeseting_NotSentDeviceStopped0, \
        "The layout \"&n1\" is saved but was not sent, because its device \"&n2\" is stopped: the layout waits as stopped. To output it, start the device in the main window (Device > Start device), then choose \"Output layout\".") \
    OWN(G_Copy, "Copy")
