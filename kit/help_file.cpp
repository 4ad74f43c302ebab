// "vantapol.hlp": the title's help, in the help viewer's mark-up.
#include "kit/help_file.h"

#include "kit/disc.h"

namespace {

// One paragraph a line: the viewer wraps them to its panel. "##CENTRE" lines are headings.
const char kHelp[] = R"(##1 Welcome to Vantapolis
##2 How to see a stereogram
##3 When the hidden picture will not appear
##4 The main menu
##5 The gallery
##6 Printing
##7 Creating your own stereograms
##8 Objects, letters, backgrounds and files
##9 Animations
##10 The jigsaw and the games
##11 Options and wallpaper
##12 Music
##13 Installing Vantapolis
##14 Files Vantapolis writes
##15 Troubleshooting
##16 About Vantapolis
##END

##1
##CENTRE Welcome to Vantapolis

Vantapolis is a title about stereograms: single pictures that hide a scene in depth. Look at one the right way and a shape rises out of the pattern, or sinks far behind it.

From the main menu you can look at a gallery of ready-made stereograms, watch stereograms that move, play a jigsaw and two games, make stereograms of your own, set the options and read this help.

##CENTRE Using help

Click a grey button on the Help Menu to read a topic. When a topic has more than one page, ">>>>>" shows the next page and "<<<<<" the one before. "Help Menu" takes you back to the list of topics, and "Main Menu" back to the title.

If you have never seen a stereogram before, begin with "How to see a stereogram". It takes most people a minute or two the first time, and a few seconds ever after.
##END

##2
##CENTRE How to see a stereogram

A stereogram is a pattern that repeats across the picture. To see what it hides, each eye has to look at a different repeat of the pattern. When your eyes agree on the repeats, your brain joins them into one picture with depth.

There are two ways of looking. The pictures of Vantapolis are made for the first, parallel viewing.

##CENTRE Parallel viewing, step by step

1. Sit straight in front of the screen, about an arm's length away, with your head level.
2. Open a stereogram in the gallery. Relax your eyes and look through the screen, as if at something far behind it.
3. The pattern goes blurred, and you may see it doubled. Do not try to make it sharp. Keep looking through it.
4. Slowly the doubled patterns slide over each other. When two of them lock together, the hidden shape appears.
5. Hold that gaze and let your eyes wander over the picture. The shape stays, and grows sharper the longer you look.

A trick that helps many people: bring your face so close to the screen that you cannot focus at all. Then move back slowly, still without focusing, until the shape appears.

##CENTRE Cross-eyed viewing

Some people find it easier to cross their eyes. Hold a fingertip halfway between your eyes and the screen and look at it; the picture behind it doubles. Move the finger until two repeats meet, then look past the finger at the picture.

Viewed cross-eyed, a stereogram made for parallel viewing comes out inside out: what should stand out sinks in, as if carved into the pattern. The shape is still there, only reversed.
##END

##3
##CENTRE When the hidden picture will not appear

- Give it time. The first success takes the longest.

- Blink, breathe and relax. Staring hard makes it harder.

- Try the trick of starting with your face close to the screen and moving slowly back.

- Most pictures of the gallery have a second picture that shows their hidden scene plainly. Click the eyes button in the gallery to see what to look for, then click it again and look for it in the stereogram.

- The repeats of the pattern must not be wider than the distance between your eyes, about 6 cm. On a large screen, make the window smaller: start the title with --scale=1, or leave full screen with Alt+Enter.

- Print the stereogram (see "Printing") and hold the paper against your nose. Then move it slowly away from you, without focusing, until the shape appears.

- If your eyes get tired, take a break and come back later.

- A few people cannot see stereograms at all, for example when one eye sees much less than the other. That is nothing to worry about: the second pictures show what the stereograms hide.
##END

##4
##CENTRE The main menu

The main menu has six tiles and a bar. Click one to go there:

- Gallery: ready-made stereograms to look at and to print.

- Animations: stereograms that move.

- Games: the jigsaw and two games.

- Create: the editor, where you build stereograms of your own.

- Options: the sound, the printer port, the Windows folder and the wallpaper maker.

- Help: this help.

- Exit Vantapolis, the bar at the bottom, asks "Do you want to leave Vantapolis?". Click "Yes" to leave or "No" to stay.

Click the banner at the top to play the title's music. A box says "Playing music..." while it plays; click anywhere to stop it. Music plays only when the sound system is set to Soundblaster in the options.

Pressing Esc and then clicking anywhere on the main menu leaves the title at once, without the question.

In a window, Alt+Enter switches between the window and full screen. Closing the window leaves the title as "Exit Vantapolis" does, and your settings are kept.
##END

##5
##CENTRE The gallery

When the gallery opens, pick a stereogram from the list "Select a stereogram..." by clicking its title. The picture fills the screen, with a bar along the bottom. In the bar, from left to right:

- The left arrow shows the stereogram before this one. From the first you go round to the last.

- The number is this picture's place in the list. Click it to choose another from the list.

- The right arrow shows the next stereogram. From the last you go round to the first.

- The title of the picture.

- The eyes show the second picture: the scene that the stereogram hides, drawn plainly. Click them again to go back to the stereogram. Every stereogram in the gallery has one.

- The sheaf of paper opens the print dialog (see "Printing").

- The button at the right end, a triangle over a bar, takes you back to the main menu.
##END

##6
##CENTRE Printing

The print button of the gallery, and "Print" on the editor's result screen, open the "Print Stereogram" dialog. It prints the picture above the bar.

- Printer: "Generic Dot Matrix" for Epson-style dot matrix printers, "LaserJet" for HP LaserJet printers and others that speak their language. An Epson Stylus Colour, an HP PaintJet or a PostScript printer is set in the file vantapol.cfg, with a line PRINTER = STYLUS, PAINTJET or POSTSCRIPT; the dialog then shows that printer's choices, with neither printer button pressed.

- Paper: A4 or Letter.

- Paper Feed: "Auto" prints every page at once. "Manual" waits for a click before each page, with "Click to start printing..." or "Click to start page #1..." in the line at the bottom.

- DPI: the printer's resolution in dots per inch. More dots print finer and take longer.

- Pages: "1/2" prints on half a page, "1" on a whole page. "2x2" and "3x3" print posters of four or nine pages: each page holds one part of the picture, enlarged, in rows from the top left to the bottom right. Trim the margins and tape the pages together. Half a page is there for the dot matrix and LaserJet printers only; the others say "Half page is not available for this printer."

- Colour: "Yes" prints in colour, on the Stylus, PaintJet and PostScript printers.

Click "Print" to print with these choices. The line at the bottom shows how far it has got, then "Page complete.". Press Esc to stop; the line then says "Printing aborted.". "Cancel" closes the dialog. Your choices are kept in vantapol.cfg when you leave the title.

##CENTRE Where the printing goes

The job goes to the printer port chosen in the options, LPT 1 to LPT 3. Unless you say otherwise, each job becomes a file, print-1.prn, print-2.prn and so on (.ps for PostScript), in the folder "printer" beside the title's C: drive, in ~/.local/share/vantapolis/printer. To print on a real printer, start the title with --lpt1='|lp -o raw', which hands every job on LPT 1 to the system's print spooler.

##CENTRE When the printer is not ready

If the printer cannot take the job (it is switched off, out of paper or off line), printing waits for it, and the line at the bottom may say "Printer not ready. Press Esc to cancel.". Make the printer ready and the job goes on, or press Esc to stop. Nothing is lost: click "Print" again when the printer is ready.
##END

##7
##CENTRE Creating your own stereograms

The editor has a work area on the left. It shows your scene in shades of grey: the lighter a part, the nearer it stands to you. On the right are the objects: "Graphics" with Small, Medium and Large, and "Text" with Painted, Typograph and Modern. The buttons along the bottom are New, Delete, Save, Load, Stereogram and Exit; the box at the bottom left shows messages.

##CENTRE Placing objects

1. Click one of the six kinds, for example "Medium". A window shows its objects. The two arrows below the objects scroll through them; hold an arrow down to scroll further. Click an object to choose it, or "Cancel" (or anywhere outside the window) to choose none.

2. In the work area a flashing outline follows the mouse. The numbers in the message box are its bottom right corner. Click the left button to place a copy of the object there. Click again to place another.

3. To stop placing, press Esc, click the right button, or click outside the work area.

##CENTRE Changing the scene

- Click an object with the right button to select it; its outline shows. Where objects overlap, each right click selects the next one under the mouse. A right click on an empty place selects nothing.

- To move the selected object, hold the left button down on it and drag. The outline moves with the mouse, and the object is drawn at its new place when you let go. Objects always stay inside the work area.

- "Delete" removes the selected object. "New" clears the whole scene at once, without a question.

- An object placed later covers an earlier one where they overlap.

##CENTRE Making the stereogram

Click "Stereogram" and choose a background in "Select a background...": the pattern that the stereogram is made of. A click outside the panel of small pictures takes you back to the scene. The stereogram is drawn row by row while "Creating stereogram..." shows.

Then "Save" writes it as a picture file (BMP), "Print" opens the print dialog, and a click anywhere else takes you back to your scene.

The "Save" and "Load" buttons beside "Stereogram" keep your scene in a file and read it back: which objects it holds and where each one stands. "Exit" leaves the editor. A scene that you have not saved is lost when you leave.
##END

##8
##CENTRE Objects, letters, backgrounds and files

Small, Medium and Large hold the same 26 shapes in three sizes: a sphere, a cube, a pyramid, a cone, a ring, a star, a heart, an arrow, a coin, a diamond, the moon, a cross, a hexagon, a lightning bolt, an egg, a drop, a club, a spade, a smiling face, a flower, a house, a fish, a note, a tree, a rod and a bell.

Painted, Typograph and Modern hold the letters A to Z and the digits 0 to 9 in three styles: soft brush strokes, chiselled capitals with serifs, and flat letters with rounded edges.

There are twelve backgrounds. Busy, fine patterns hide a scene well; patterns with large plain parts make it harder to see.

##CENTRE Tips for good stereograms

- Large, simple shapes show best. Fine details and thin lines get lost.
- Leave some space between objects, and between the letters of a word.
- A few objects at different depths look better than many at one depth.

##CENTRE File names

Saving and loading ask for a file name in the "Enter Filename:" box. Type it and press Enter; Esc gives up. A name may hold letters, digits, "." and "_", shown as capitals. The ending .dat (a scene) or .bmp (a picture) is added for you.

A name without a drive goes into the OUT folder of the installation, C:\VANTINST\OUT at first; a name such as A:CASTLE goes to its drive. Before a file is replaced, "File exists, overwrite?" asks.

"Could not create file!" and "Error writing file!" mean that the file could not be written: the drive or folder is not there, or the disk is full. "Could not read file!" means that the file is not there or is not a scene.
##END

##9
##CENTRE Animations

The animations are stereograms that move: a windmill, a racing car, a beating heart and more. They play in 16 colours, on a screen with a bar along the bottom.

First pick an animation from the list "Select an animation...". It starts at once. In the bar, from left to right:

- The left arrow plays the animation before this one, the number brings back the list, and the right arrow plays the next one.

- The box in the middle shows the title.

- The diskette saves the picture now on the screen as a 16-colour picture file (BMP). It asks for a name as the editor does (see "Objects, letters, backgrounds and files").

- The two bars pause the animation; the triangle plays it again.

- The button at the right end, a triangle over a bar, takes you back to the main menu.

While an animation plays, the mouse pointer stays in the bar.

A moving stereogram is harder to see than a still one. Pause it, find the shape, then let it play: your eyes will keep hold of it.
##END

##10
##CENTRE The jigsaw and the games

The game menu has three tiles and a bar: the games Shape Seeker and Depth Ladder, the jigsaw, and "Back" to the main menu.

##CENTRE The games

Shape Seeker shows a stereogram and four shapes: click the one it hides. Depth Ladder hides plateaus at different depths: click them from the nearest to the farthest. Both have levels, a score and lives, and keep a table of the ten best scores. After each round the hidden depth is shown as a picture of greys, so you learn to see it.

The games are programs of their own. When you choose one, Vantapolis closes and the game starts; when it ends (Esc or its Quit button), Vantapolis comes back at the game menu. This needs the starter, vantapolis-go, which ./dev play uses; without it, choosing a game ends the title.

##CENTRE The jigsaw

Choose where to begin: at level 1, 5 or 9; "Back" goes back. A stereogram of the gallery is cut into pieces: 12 pieces at levels 1 to 4, then 20, 30, 48 and, at levels 17 to 20, 80 pieces.

1. "Press mouse to shuffle the pieces...": click, and a few pieces change places. Every four levels the pieces get smaller, and within those four levels more of them are shuffled.
2. Click a piece: a white outline marks it. Click another piece and the two change places. Click the marked piece again to let it go.
3. When every piece is back in its place: "Well Done! - You have completed level 1!". Click, and the next level comes up after a few seconds, or at once when you click.

The "Quit" button or Esc ends the game; level 20 is the last. A tip: look at the jigsaw in depth. Wherever a piece is out of place, the hidden scene breaks.
##END

##11
##CENTRE Options and wallpaper

- Sound System: "None" for no sound, "Soundblaster" for music.

- Sound Quality and Volume (click or hold the arrows) are kept with your settings, but the music plays at one level; use your computer's volume control.

- Printer: LPT 1, LPT 2 or LPT 3, the port that printing goes to.

- Windows Path: the folder that wallpaper goes into. Click the box, type, and press Enter; Backspace takes back a character. A path without a drive is found from the current folder of the installation's drive: \WINDOWS is that drive's WINDOWS folder, WINDOWS alone one inside C:\VANTINST.

- Save as: the wallpaper's name, up to eight letters, digits, "_" or "!". It is VantPapr each time the options open.

- "Make Wallpaper...": pick a stereogram from "Select a wallpaper..." (a click outside the list picks none). "Creating wallpaper..." shows, then "Click mouse to continue.".

- "OK" closes the options. There is no cancel: every change counts at once, and is kept in vantapol.cfg when you leave the title.

##CENTRE Wallpaper

The wallpaper is the stereogram as a picture file (BMP) of 640 by 446 dots, in the colours of the gallery. With the first settings it is C:\WINDOWS\VantPapr.bmp, which on this computer is ~/.local/share/vantapolis/C/WINDOWS/VantPapr.bmp. Open it with any picture viewer, or make it your desktop background.

"Error while writing file!" means that no wallpaper was written: the folder is not there, the disk is full, or the stereogram's picture could not be read.
##END

##12
##CENTRE Music

Vantapolis has a song of its own. Click the banner at the top of the main menu to hear it; it plays until your next click.

Music needs the sound system "Soundblaster" in the options. With "None" the box still says "Playing music...", but nothing plays.

"Could not open music .sng file." means that the song is missing from the title disc, and "Sound lib could not load music" that it is damaged.

Without a sound device the title runs silently. Start it with --no-sound to keep it silent on purpose.
##END

##13
##CENTRE Installing Vantapolis

The title can run straight from its disc, or be installed from the CD or from six floppy discs with the installer, vantapol-install. Start it with -f to install from floppies.

1. Choose the display: "VGA" for 16 colours or "SVGA" for 256 colours.

2. Set the drive to install from: the CD drive (D: at first) or the floppy drive (A: at first). Click one of the buttons A: to F:, or click the box beside "?:" and type the drive's letter.

3. "Path to install into:" is the folder to install to. Click it, type a path of up to 30 characters that begins with a drive, such as C:\VANTA.CD, and press Enter. A CD installation needs 3 MB of free space, a floppy installation 12 MB.

4. Choose the sound, then click "Install". "Cancel" leaves without installing anything.

5. A floppy installation asks "Please insert disc #2 and click mouse", and so on for each disc. Put the disc in (on this computer: put the disc's files in the folder of the drive) and click. Esc between two files ends the installation.

When "Vantapolis has been installed" shows, click. Then start the title in the folder you installed to, for example with vantapolis-go --start=C:\VANTA.CD. A cancelled or failed installation writes no settings.
##END

##14
##CENTRE Files Vantapolis writes

On this computer the title's C: drive is the folder ~/.local/share/vantapolis/C (under $XDG_DATA_HOME when that is set). A different folder can be given with --drive=C:FOLDER.

- vantapol.cfg, in the installation folder (C:\VANTINST at first): your settings. It is written when you leave the title.

- The OUT folder of the installation (C:\VANTINST\OUT): the scenes (.dat) and stereograms (.bmp) you save in the editor, and the animation pictures you save.

- C:\WINDOWS: the wallpapers.

- The folder "printer" beside the C: drive: one file for each print job, unless the printer port is sent elsewhere.

- The games keep their tables of best scores beside vantapol.cfg.

- Started with -log, the title writes a record of what it does, log.h, into the folder it was started in, beside vantapol.cfg (the installer into the root of C:).

Settings, scenes, pictures, wallpapers and score tables are written beside the old file first and only then put in its place, so a full disk or a crash never leaves half a file.
##END

##15
##CENTRE Troubleshooting

- "Could not load help text!": the help file, vantapol.hlp, is missing from the title disc.

- "The title disc was not found": the title could not find its pictures. It names the drive it looked on. Give the folder that holds the disc with --disc=FOLDER (or --drive=D:FOLDER), or install the title again.

- No window opens: the title says so and names --headless, the way to run it without a window.

- No music: set the sound system to Soundblaster in the options, and check that the computer's sound is on.

- Printing waits and nothing comes: the printer is not ready. Press Esc, make it ready and print again. See "Printing".

- A file cannot be saved: the drive or folder is missing, or the disk is full. See "Objects, letters, backgrounds and files".

- The mouse moves too fast or too slowly in full screen: set it in your computer's mouse settings.

- Letters come out as capitals when you type names. That is how names are kept.

- The hidden picture will not appear: see "When the hidden picture will not appear".
##END

##16
##CENTRE About Vantapolis

Vantapolis began as a multimedia title for DOS computers, with a 640 by 480 screen of 16 or 256 colours, a mouse and a Sound Blaster. This version runs on Linux, in a window or full screen, with the same screens, printing and music.

Every picture, pattern, object, animation and note of music in it was made for it by its own content kit: the stereograms are computed from scenes built in depth.

Start the title with --help to see its options, and with --version to see its version.
##END
)";

}  // namespace

// Writes the help text to the title disc unchanged and passes on the result of the write. The text
// opens with an index, one numbered line for each of the 16 topics, closed by "##END"; each topic
// then begins with its bare number and closes the same way. A new or moved topic therefore needs
// both its index line and its section renumbered, and topics that refer to another by its quoted
// title need the new wording too. As a raw string it keeps backslashes and line ends as typed, so
// paths need no escaping, but a closing bracket directly followed by a double quote would end it
// early.
int make_help_file() { return disc_write_text("vantapol.hlp", kHelp); }
