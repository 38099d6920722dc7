# Common widgets, message box and frameless windows
list(APPEND INKFARN_SOURCES
  ui/common/CModalRunner.h ui/common/CModalRunner.cpp
  ui/common/NcFramelessHelper.h ui/common/NcFramelessHelper.cpp
  ui/common/CWindowShadow.h ui/common/CWindowShadow.cpp
  ui/common/CFramelessWindow.h ui/common/CFramelessWindow.cpp
  ui/common/CWindowTitles.h ui/common/CWindowTitles.cpp
  ui/common/CBaseTitleBar.h ui/common/CBaseTitleBar.cpp ui/common/CBaseTitleBar.ui
  ui/common/ZuMessageBox.h ui/common/ZuMessageBox.cpp ui/common/ZuMessageBox.ui
  ui/common/CDesignScale.h ui/common/CDesignScale.cpp
  ui/common/CTimerButton.h ui/common/CTimerButton.cpp
  ui/common/widget_tips.h ui/common/widget_tips.cpp ui/common/widget_tips.ui
  ui/common/CTextEdit.h ui/common/CTextEdit.cpp
  ui/common/CPixmapContainer.h ui/common/CPixmapContainer.cpp
  ui/common/CZuHeadButton.h ui/common/CZuHeadButton.cpp
  ui/common/CZuHeadLabel.h ui/common/CZuHeadLabel.cpp
)
list(APPEND INKFARN_SOURCES
  ui/common/CIconButton.h ui/common/CIconButton.cpp
  ui/common/Widget_ClientTips.h ui/common/Widget_ClientTips.cpp ui/common/Widget_ClientTips.ui
)
list(APPEND INKFARN_SOURCES
  ui/common/CTabButton.h ui/common/CTabButton.cpp
)
# The themes' style sheets
list(APPEND INKFARN_SOURCES
  ui/common/CQssManager.h ui/common/CQssManager.cpp
)
# What the windows share with the coordinator and ask of it at run time
list(APPEND INKFARN_SOURCES
  ui/common/CUiKinds.h ui/common/CWritingLock.h
  ui/common/CWindowToasts.h ui/common/CWindowPlacement.h ui/common/CUiNavigation.h
  ui/common/CUiSession.h ui/common/CEditorAccess.h ui/common/CWindowKit.h
  ui/common/CUiShell.h
  ui/common/CExeAutoSetting.h ui/common/CExeAutoSetting.cpp
)
# Text rules that need the editor or the author's writing settings
list(APPEND INKFARN_SOURCES
  ui/common/CEditorTextRules.h ui/common/CEditorTextRules.cpp
)
# First forms of the windows and dialogs the coordinator owns or opens
list(APPEND INKFARN_SOURCES
  ui/creation/Widget_Creation.h ui/creation/Widget_Creation.cpp
  ui/creation/Widget_Creation_Content.h ui/creation/Widget_Creation_Content.cpp ui/creation/Widget_Creation_Content.ui
  ui/creation/Widget_Creation_Left.h ui/creation/Widget_Creation_Left.cpp
  ui/creation/Widget_Creation_Top.h ui/creation/Widget_Creation_Top.cpp
  ui/creation/memo/MemoItemManager.h ui/creation/memo/MemoItemManager.cpp
  ui/bookshelf/Widget_BookShelfList.h ui/bookshelf/Widget_BookShelfList.cpp ui/bookshelf/Widget_BookShelfList.ui
  ui/bookshelf/Dialog_ThemeOption.h ui/bookshelf/Dialog_ThemeOption.cpp ui/bookshelf/Dialog_ThemeOption.ui
  ui/login/Dialog_LoginMain.h ui/login/Dialog_LoginMain.cpp
  ui/login/Widget_WeChatLogin.h ui/login/Widget_WeChatLogin.cpp ui/login/Widget_WeChatLogin.ui
  ui/login/Dialog_Unlock.h ui/login/Dialog_Unlock.cpp
  ui/login/Dialog_BindPhone.h ui/login/Dialog_BindPhone.cpp
  ui/spellingbee/Dialog_PromotionMedal.h ui/spellingbee/Dialog_PromotionMedal.cpp
  ui/spellingbee/Widget_SpellingBee_RoomMemberList.h ui/spellingbee/Widget_SpellingBee_RoomMemberList.cpp
  ui/spellingbee/CSpellingBeeUiHost.h ui/spellingbee/CSpellingBeeUiHost.cpp
)
# Sign-in dialog: password sign-in, banner, registration, password reset
list(APPEND INKFARN_SOURCES
  ui/common/CAccountInput.h ui/common/CAccountInput.cpp
  ui/login/CCodePasswordForm.h ui/login/CCodePasswordForm.cpp
  ui/login/Widget_Banner.h ui/login/Widget_Banner.cpp ui/login/Widget_Banner.ui
  ui/login/Widget_Login.h ui/login/Widget_Login.cpp ui/login/Widget_Login.ui
  ui/login/Widget_Register.h ui/login/Widget_Register.cpp ui/login/Widget_Register.ui
  ui/login/Widget_ForgetPwd.h ui/login/Widget_ForgetPwd.cpp ui/login/Widget_ForgetPwd.ui
  ui/login/Dialog_LoginMain.ui
)
# UI coordinator, themes, program start-up and shut-down
list(APPEND INKFARN_SOURCES
  ui/app/CUiManager.h ui/app/CUiManager.cpp
  ui/app/CUiWindows.h ui/app/CUiWindows.cpp
  ui/app/CUiEditor.h ui/app/CUiEditor.cpp
  ui/app/CUiTray.h ui/app/CUiTray.cpp
  ui/app/CUiLock.h ui/app/CUiLock.cpp
  ui/app/CUiPlacement.h ui/app/CUiPlacement.cpp
  ui/app/CUiToasts.h ui/app/CUiToasts.cpp
  ui/app/CProgramStartup.h ui/app/CProgramStartup.cpp
)
# Writing window: forms of the shell and its bars, the self-hiding pop-up
# base, and the first forms of the windows they open
list(APPEND INKFARN_SOURCES
  ui/creation/Widget_Creation.ui ui/creation/Widget_Creation_Left.ui ui/creation/Widget_Creation_Top.ui
  ui/creation/Widget_StatisticsBar.h ui/creation/Widget_StatisticsBar.cpp ui/creation/Widget_StatisticsBar.ui
  ui/creation/Widget_AutoClose.h ui/creation/Widget_AutoClose.cpp
  ui/creation/Widget_RecycleBin.h ui/creation/Widget_RecycleBin.cpp ui/creation/Widget_RecycleBin.ui
  ui/creation/Dialog_Reboot.h ui/creation/Dialog_Reboot.cpp ui/creation/Dialog_Reboot.ui
  ui/creation/Widget_Creation_Plane1.h ui/creation/Widget_Creation_Plane1.cpp
)
# Books on the shelf: grid page, card painter, preview list, book dialogs, recycle bin
list(APPEND INKFARN_SOURCES
  ui/bookshelf/BookShelf_Book.h
  ui/bookshelf/CBookListModel.h ui/bookshelf/CBookListModel.cpp
  ui/bookshelf/CBookListDelegate.h ui/bookshelf/CBookListDelegate.cpp
  ui/bookshelf/CCoverCache.h ui/bookshelf/CCoverCache.cpp
  ui/bookshelf/CSystemCovers.h ui/bookshelf/CSystemCovers.cpp
  ui/bookshelf/CSystemCoverDelegate.h ui/bookshelf/CSystemCoverDelegate.cpp
  ui/bookshelf/CoverChoice.h ui/bookshelf/CoverChoice.cpp
  ui/bookshelf/BookDialogFrame.h ui/bookshelf/BookDialogFrame.cpp
  ui/bookshelf/Dialog_BookImportRule.h ui/bookshelf/Dialog_BookImportRule.cpp ui/bookshelf/Dialog_BookImportRule.ui
  ui/bookshelf/Dialog_CreateBook.h ui/bookshelf/Dialog_CreateBook.cpp ui/bookshelf/Dialog_CreateBook.ui
  ui/bookshelf/Dialog_BookInfo.h ui/bookshelf/Dialog_BookInfo.cpp ui/bookshelf/Dialog_BookInfo.ui
  ui/bookshelf/CBookRecycleModel.h ui/bookshelf/CBookRecycleModel.cpp
  ui/bookshelf/CBookRecycleDelegate.h ui/bookshelf/CBookRecycleDelegate.cpp
  ui/bookshelf/Dialog_BookRecycle.h ui/bookshelf/Dialog_BookRecycle.cpp ui/bookshelf/Dialog_BookRecycle.ui
  ui/bookshelf/Widget_BookListPreview.h ui/bookshelf/Widget_BookListPreview.cpp ui/bookshelf/Widget_BookListPreview.ui
)
# The helpers of common/ that need Qt Gui or Widgets
list(APPEND INKFARN_SOURCES
  ui/common/CCommonHelperGui.cpp ui/common/DPIAdapterScreen.cpp
)
# Editor: text area, scroll bar, status bar
list(APPEND INKFARN_SOURCES
  ui/creation/T_ItemData.h
  ui/creation/Creation_TextEdit.h ui/creation/Creation_TextEdit.cpp
  ui/creation/Createtion_TextEdit_VScroll.h ui/creation/Createtion_TextEdit_VScroll.cpp
  ui/creation/Widget_Creation_Bottom.h ui/creation/Widget_Creation_Bottom.cpp ui/creation/Widget_Creation_Bottom.ui
)
# Bookshelf window: author panel and tabs, top bar, content pages with the
# embedded web pages and their bridge, first-use guide
list(APPEND INKFARN_SOURCES
  ui/bookshelf/Widget_Bookshelf.h ui/bookshelf/Widget_Bookshelf.cpp ui/bookshelf/Widget_Bookshelf.ui
  ui/bookshelf/Widget_Bookshelf_Content.h ui/bookshelf/Widget_Bookshelf_Content.cpp
  ui/bookshelf/Widget_Bookshelf_Content.ui
  ui/bookshelf/Widget_Bookshelf_Top.h ui/bookshelf/Widget_Bookshelf_Top.cpp ui/bookshelf/Widget_Bookshelf_Top.ui
  ui/bookshelf/Widget_PersonalData.h ui/bookshelf/Widget_PersonalData.cpp ui/bookshelf/Widget_PersonalData.ui
  ui/bookshelf/Widget_NoviceGuide.h ui/bookshelf/Widget_NoviceGuide.cpp ui/bookshelf/Widget_NoviceGuide.ui
  ui/bookshelf/Widget_GuideTips.h ui/bookshelf/Widget_GuideTips.cpp ui/bookshelf/Widget_GuideTips.ui
  ui/common/CWebPageHost.h ui/common/CWebPageHost.cpp
  ui/common/CWebViewPageHost.h ui/common/CWebViewPageHost.cpp
  ui/common/CBlankPageHost.h ui/common/CBlankPageHost.cpp
  ui/bookshelf/CWebEngineObject.h ui/bookshelf/CWebEngineObject.cpp
  ui/common/CWebEnginePage.h ui/common/CWebEnginePage.cpp
  ui/common/CBookshelfSkin.h ui/common/CBookshelfSkin.cpp
)
list(APPEND INKFARN_SOURCES
  ui/common/CWindowRetirement.h ui/common/CWindowRetirement.cpp
)
list(APPEND INKFARN_SOURCES
  ui/common/CQuickSceneBackend.h ui/common/CQuickSceneBackend.cpp
)
# Editor tools: tool lists, their delegate and pop-ups, the font colour
# picker and the writing settings dialog
list(APPEND INKFARN_SOURCES
  ui/creation/CreationControlItemModel.h ui/creation/CreationControlItemModel.cpp
  ui/creation/CreationControlItemDelegate.h ui/creation/CreationControlItemDelegate.cpp
  ui/creation/Widget_Creation_Plane1.ui
  ui/creation/Widget_Creation_Plane2.h ui/creation/Widget_Creation_Plane2.cpp ui/creation/Widget_Creation_Plane2.ui
  ui/creation/Widget_Creation_Plane3.h ui/creation/Widget_Creation_Plane3.cpp ui/creation/Widget_Creation_Plane3.ui
  ui/creation/Widget_Creation_Plane2_1.h ui/creation/Widget_Creation_Plane2_1.cpp ui/creation/Widget_Creation_Plane2_1.ui
  ui/creation/Widget_Creation_ContentActions.cpp
  ui/creation/HColorArea.h ui/creation/HColorArea.cpp
  ui/creation/SVColorArea.h ui/creation/SVColorArea.cpp
  ui/creation/PreviewColorArea.h ui/creation/PreviewColorArea.cpp
  ui/creation/CColorDialog.h ui/creation/CColorDialog.cpp ui/creation/CColorDialog.ui
  ui/creation/Dialog_WritingSettings.h ui/creation/Dialog_WritingSettings.cpp ui/creation/Dialog_WritingSettings.ui
)
# The settings page, the theme page and their password-dialog opener.
list(APPEND INKFARN_SOURCES
  ui/bookshelf/Widget_Setting.h ui/bookshelf/Widget_Setting.cpp ui/bookshelf/Widget_Setting.ui
  ui/bookshelf/Widget_ThemeSettings.h ui/bookshelf/Widget_ThemeSettings.cpp ui/bookshelf/Widget_ThemeSettings.ui
  ui/bookshelf/CSettingsSkin.h ui/bookshelf/CSettingsSkin.cpp
  ui/bookshelf/CSettingDialogs.h ui/bookshelf/CSettingDialogs.cpp
)
list(APPEND INKFARN_SOURCES
  ui/login/Widget_BindWechat.h ui/login/Widget_BindWechat.cpp ui/login/Widget_BindWechat.ui
)
# Tool windows of the writing window: time machine, writing lock,
# remuneration, random names, and their shared frame and skin
list(APPEND INKFARN_SOURCES
  ui/common/CToolWindowSkin.h ui/common/CToolWindowSkin.cpp
  ui/creation/Widget_Creation_ContentTools.cpp
  ui/timemachine/Dialog_TimeMachine.h ui/timemachine/Dialog_TimeMachine.cpp
  ui/timemachine/Dialog_TimeMachine.ui ui/timemachine/Widget_CompareHint.ui
  ui/creation/Dialog_WritingLock.h ui/creation/Dialog_WritingLock.cpp ui/creation/Dialog_WritingLock.ui
  ui/creation/Dialog_Remuneration.h ui/creation/Dialog_Remuneration.cpp ui/creation/Dialog_Remuneration.ui
  ui/creation/Widget_RandomName.h ui/creation/Widget_RandomName.cpp ui/creation/Widget_RandomName.ui
  ui/creation/Float_Tips.ui
)
# Account dialogs: the lock password dialog, the lock screen's form, the
# shared Escape filter of the dialogs Escape must not close
list(APPEND INKFARN_SOURCES
  ui/common/CEscapeFilter.h ui/common/CEscapeFilter.cpp
  ui/common/CWheelFocusGuard.h ui/common/CWheelFocusGuard.cpp
  ui/account/Dialog_ChangeLockPwd.h ui/account/Dialog_ChangeLockPwd.cpp ui/account/Dialog_ChangeLockPwd.ui
  ui/login/Dialog_Unlock.ui ui/login/Dialog_BindPhone.ui
  ui/account/Dialog_ChangePwd.h ui/account/Dialog_ChangePwd.cpp ui/account/Dialog_ChangePwd.ui
)
# Writing window: find-and-replace bar, editor paint, sensitive-word window
list(APPEND INKFARN_SOURCES
  ui/creation/Widget_Creation_Content_Search.cpp
  ui/creation/search/Dialog_Search.h ui/creation/search/Dialog_Search.cpp ui/creation/search/Dialog_Search.ui
  ui/creation/search/CEditorHighlighter.h ui/creation/search/CEditorHighlighter.cpp
  ui/creation/search/Widget_SensitiveWords.h ui/creation/search/Widget_SensitiveWords.cpp
  ui/creation/search/Widget_SensitiveWords.ui
)
# Sticky notes: floating note windows, note list with its models and card
# painter, colour palette (their manager is listed with the first forms)
list(APPEND INKFARN_SOURCES
  ui/creation/memo/MemoItemWidget.h ui/creation/memo/MemoItemWidget.cpp ui/creation/memo/MemoItemWidget.ui
  ui/creation/memo/MemoColorPallet.h ui/creation/memo/MemoColorPallet.cpp ui/creation/memo/MemoColorPallet.ui
  ui/creation/memo/MemoListWidget.h ui/creation/memo/MemoListWidget.cpp ui/creation/memo/MemoListWidget.ui
  ui/creation/memo/CMemoListModel.h ui/creation/memo/CMemoListModel.cpp
  ui/creation/memo/CMemoListSortModel.h ui/creation/memo/CMemoListSortModel.cpp
  ui/creation/memo/CMemoListDelegate.h ui/creation/memo/CMemoListDelegate.cpp
)
# Competition pages: home page, friend room, member cards, invitation notice, rules
list(APPEND INKFARN_SOURCES
  ui/spellingbee/CSpellingBeeSkin.h ui/spellingbee/CSpellingBeeSkin.cpp
  ui/spellingbee/Widget_SpellingBeeV2.h ui/spellingbee/Widget_SpellingBeeV2.cpp ui/spellingbee/Widget_SpellingBeeV2.ui
  ui/spellingbee/Widget_Spellingbee_Room.h ui/spellingbee/Widget_Spellingbee_Room.cpp ui/spellingbee/Widget_Spellingbee_Room.ui
  ui/spellingbee/Widget_SpellingBee_RoomMember.h ui/spellingbee/Widget_SpellingBee_RoomMember.cpp ui/spellingbee/Widget_SpellingBee_RoomMember.ui
  ui/spellingbee/Widget_SpellingBee_RoomMemberList.ui
  ui/spellingbee/Dialog_Invitation.h ui/spellingbee/Dialog_Invitation.cpp ui/spellingbee/Dialog_Invitation.ui
  ui/spellingbee/Widget_SpellingBee_RuleV2.h ui/spellingbee/Widget_SpellingBee_RuleV2.cpp ui/spellingbee/Widget_SpellingBee_RuleV2.ui
)
# The messaging backend chosen from the deployment settings at start-up
list(APPEND INKFARN_SOURCES
  ui/app/CImBackendChoice.h ui/app/CImBackendChoice.cpp
)
# Author profile dialog
list(APPEND INKFARN_SOURCES
  ui/account/Dialog_UserInfo.h ui/account/Dialog_UserInfo.cpp ui/account/Dialog_UserInfo.ui
)
# Online update dialog
list(APPEND INKFARN_SOURCES
  ui/account/Dialog_UpdateOnline.h ui/account/Dialog_UpdateOnline.cpp ui/account/Dialog_UpdateOnline.ui
)
# Typing competition during and after a game: ranking list, compact panel,
# collapsed tab, ends-soon banner, their placement, result and level cards
list(APPEND INKFARN_SOURCES
  ui/spellingbee/T_SpellingBeeMember.h
  ui/spellingbee/CSpellingBeeRankListModel.h ui/spellingbee/CSpellingBeeRankListModel.cpp
  ui/spellingbee/CSpellingBeeRankListDelegate.h ui/spellingbee/CSpellingBeeRankListDelegate.cpp
  ui/spellingbee/CSpellingBeeRankSkin.h ui/spellingbee/CSpellingBeeRankSkin.cpp
  ui/spellingbee/Widget_SpellingBee_RankList.h ui/spellingbee/Widget_SpellingBee_RankList.cpp ui/spellingbee/Widget_SpellingBee_RankList.ui
  ui/spellingbee/Widget_SpellingBee_Rank.h ui/spellingbee/Widget_SpellingBee_Rank.cpp ui/spellingbee/Widget_SpellingBee_Rank.ui
  ui/spellingbee/Widget_SpellingBee_Hide.h ui/spellingbee/Widget_SpellingBee_Hide.cpp ui/spellingbee/Widget_SpellingBee_Hide.ui
  ui/spellingbee/Widget_SpellingBee_EndSonn.h ui/spellingbee/Widget_SpellingBee_EndSonn.cpp ui/spellingbee/Widget_SpellingBee_EndSonn.ui
  ui/spellingbee/CSpellingBeePanels.h ui/spellingbee/CSpellingBeePanels.cpp
  ui/spellingbee/Dialog_SpellingBee_Result.h ui/spellingbee/Dialog_SpellingBee_Result.cpp ui/spellingbee/Dialog_SpellingBee_Result.ui
  ui/spellingbee/Dialog_PromotionMedal.ui
)

# The developer test panel: only in developer builds; other builds keep the
# switch's do-nothing form.
if(INKFARN_DEVELOPER_PANEL)
  list(APPEND INKFARN_SOURCES
    ui/devtools/CDeveloperPanel.h ui/devtools/CDeveloperPanel.cpp
    ui/devtools/Widget_Test.h ui/devtools/Widget_Test.cpp
  )
else()
  list(APPEND INKFARN_SOURCES
    ui/devtools/CDeveloperPanel.h ui/devtools/CDeveloperPanelOff.cpp
  )
endif()
