"""One line per sheet frame and single image, for docs/art.md (written by tools/build_sheets.py)."""

SHEETS = {
    "gp": "game screen (level \"gp\"); the frames gp_lightningBolt1..4 are the \"upperLayer\" art of the same file",
    "gpbg": "game screen backgrounds",
    "dl": "scene transition grid (effect library)",
    "ui": "shared pieces for every level: label boxes, backdrops, small buttons",
    "mm": "main menu (level \"mm\")",
    "lo": "level-over dialog (level \"lo\")",
    "st": "settings dialog (level \"st\")",
    "yn": "yes/no dialog (level \"yn\")",
    "hp": "help pages (level \"hp\")",
    "ac": "achievements (levels \"ac\" and \"ac169\")",
    "loading": "loading screen (level \"loading\")",
    "debug": "debug screen (level \"debug\")",
}

FRAMES = {
    # gp
    "gp_picFrame": "gallery picture card; the picture goes at (0.5 w, 0.6 h) in a 42-point window",
    "gp_firstLetterPlate": "orange plate for the first letter (child of the card)",
    "gp_hint": "hint badge: magnifier, the count goes in the lens at (0.44 w, 0.69 h)",
    "gp_markRound": "live selection cap: white half disc pointing up, centre = tile centre; tinted by code",
    "gp_markRoundPlain": "found-word cap, paler",
    "gp_markStraight": "live selection bar: white, stretched vertically by code",
    "gp_markStraightPlain": "found-word bar, paler",
    "gp_baseLight": "board base, light scheme: 11 x 11 tiles of 29 points; centre it on the board (160, 215)",
    "gp_baseDark": "board base, dark scheme, same geometry",
    "gp_btnLightScore": "plate behind the progress label \"score\" (light); star at the left, text from x = 30",
    "gp_btnDarkScore": "the same, dark scheme",
    "gp_btnLightSt": "settings button, light scheme",
    "gp_btnDarkSt": "settings button, dark scheme",
    "gp_blueLaser": "laser beam, anchor (0.5, 0), stretched vertically",
    "gp_wordsBallGlow": "round white-blue glow",
    "gp_lightning1": "lightning bolt 246 points long, anchor (0.5, 0); animation \"lightning\" = 1..4",
    "gp_lightning2": "lightning frame 2", "gp_lightning3": "lightning frame 3", "gp_lightning4": "lightning frame 4",
    "gp_lightningBolt1": "yellow bolt for the wormhole, anchor (0.5, 0); animation \"lightningBolt\" = 1..4",
    "gp_lightningBolt2": "bolt frame 2", "gp_lightningBolt3": "bolt frame 3", "gp_lightningBolt4": "bolt frame 4",
    "gp_bgLight": "full-screen background, light scheme (covers the tall design; centre at (160, 240))",
    "gp_bgDark": "full-screen background, dark scheme",
    # dl
    "fixPt": "white square, scaled 17 x 30 and tinted black by the transition mask",
    "gp_greenLine": "green glowing line, 290 points high, anchor (0.5, 0), drawn at scale 2",
    # ui
    "ui_label": "placeholder image for label sprites (tags 4, 5, 7, 12 hide it); scale it to the text box",
    "ui_white": "white square: areas (\"langTouch\", table views), tintable",
    "ui_dim": "black square: a dialog's \"bg\" backdrop (scale 16 x 29, opacity about 150)",
    "ui_btnShow": "small grey developer button, eye", "ui_btnRewind": "small button, rewind",
    "ui_btnPrevious": "small button, previous", "ui_btnOk": "small button, tick",
    "ui_btnCancel": "small button, cross", "ui_btnNext": "small button, next",
    "ui_btnFastForward": "small button, fast forward",
    "ui_btnBack": "round orange back button (achievements, debug)",
    "ui_btnClose": "round red close button",
    # mm
    "mm_bg": "menu background (covers the tall design)",
    "mm_titleBoard": "marquee board behind the title; the 40 bulbs sit on its 14-point rim",
    "mm_title": "game title \"Orvelle\"",
    "mm_bulbOff": "bulb, unlit (frame 0 of animation \"mm_bulbOn\")",
    "mm_bulbOn": "bulb, lit (frame 1 of animation \"mm_bulbOn\")",
    "mm_btnPlay": "Play button (caption \"mm_lblPlay\")", "mm_btnSt": "settings button (gear)", "mm_btnQZ": "web page button (globe)",
    "mm_btnAchievement": "achievements button (trophy)", "mm_btnLeft": "language arrow left",
    "mm_btnRight": "language arrow right",
    "mm_langPlate": "plate behind the \"languages\" label; good as the \"langTouch\" sprite",
    # lo
    "lo_panel": "level-over dialog panel", "lo_header": "ribbon (caption \"lo_lblHeader\")",
    "lo_scorePlate": "plate behind one score row", "lo_btnNext": "Next button (caption \"lo_lblNext\")",
    "lo_hint": "hint icon (sprite \"lo_hint\", hidden until awarded)",
    "lo_hintAwarded": "plate of the hint award (sprite \"hintAwarded\", hidden until awarded; caption \"lo_lblHint\")",
    # st
    "st_panel": "settings panel with its tab (caption \"st_lblTitle\")", "st_sfxTrackBg": "volume track, empty part (static sprite)",
    "st_sfxTrack": "volume track, filled part (the slide bar \"st_sfxBar\" itself)",
    "st_sfxKnob": "volume knob (\"BtnUniqueName\" of the slide bar)", "st_iconSound": "speaker icon",
    "st_darkColor": "dark-scheme choice button (caption \"st_lblDark\" at 0.2 h)", "st_lightColor": "light-scheme choice button (caption \"st_lblLight\")",
    "st_btnResetGame": "Reset Game button (caption \"st_lblReset\")", "st_btnCancel": "Close button (caption \"st_lblClose\")",
    "st_btnMainMenu": "save-and-exit button (house); label \"st_labelMainMenu\" beside it",
    # yn
    "yn_panel": "yes/no dialog panel (message label inside)", "yn_btnYes": "Yes button (unique name \"st_btnYES\", caption \"yn_lblYes\")",
    "yn_btnNo": "No button (caption \"yn_lblNo\")",
    # hp
    "hp_bg": "help background", "hp_panel": "text panel behind \"lblDescriptions\"",
    "hp_gameboard": "illustration of the gallery with an enlarged picture; place it at (160, 290)",
    "hp_hand": "pointing hand; fingertip at anchor (0.23, 0.93)",
    "hp_settings": "illustration of the settings (colour schemes, volume)",
    "hp_language": "illustration of the language chooser", "hp_btnPlay": "\"Let's play!\" button (caption \"hp_lblPlay\")",
    # ac
    "ac_bg": "achievements background", "ac_header": "ribbon (caption \"ac_lblHeader\")",
    "ac_listFrame": "panel behind the table view \"ac_itemList\"",
    "ac_line": "one row of the list (title at 0.87 h, objects at 0.4 h)", "ac_scorePlate": "plate behind \"score\"",
    # loading
    "loading_bg": "loading background", "loading_title": "title \"Orvelle\"",
    "loading_barTrack": "progress bar track (static)", "loading_bar": "progress bar fill (the \"loadingBar\" sprite)",
    # debug
    "db_item": "one row of the gallery list (picture at 0.9 w)", "db_header": "title plate \"Gallery table\"",
}

SINGLES = {
    "mm_whiteStar": "white four-point sparkle (menu flourish)",
    "ac_popup": "achievement pop-up plate; the title is drawn centred in grey",
    "gp_effectSuper": "\"SUPER!\" streak of the effect library",
}
