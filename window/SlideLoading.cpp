// Slide loading: one entry of the slide list decoded and handed to the view.
#include "DisplayWindow.h"

#include <Application.h>
#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <TranslatorRoster.h>

#include <cstdio>
#include <cstdlib>

#include "DisplayView.h"
#include "PrintableName.h"

void CDisplayWindow::ShowSlide(int32 index)
{
    be_app->ObscureCursor();

    if (index < 0 || index >= fSlideNames.CountItems())
        return;
    // The list keeps ownership of the name, so it is not freed here.
    char* name = static_cast<char*>(fSlideNames.ItemAt(index));

    BFile source;
    source.SetTo(name, B_READ_ONLY);
    BBitmapStream destination;
    BBitmap* bitmap = NULL;

    // The result of SetTo is not checked, so a file that did not open is reported here too. On
    // failure the view keeps its previous picture.
    if (fTranslatorRoster->Translate(&source, NULL, NULL, &destination, B_TRANSLATOR_BITMAP, 0, NULL) != B_OK) {
        char* printable = PrintableName(name);
        printf("Complete failure in translation of '%s'!\n", printable);
        free(printable);
        return;
    }

    // Takes the bitmap away from the stream, which would otherwise delete it when this method
    // returns.
    destination.DetachBitmap(&bitmap);
    if (bitmap != NULL)
        fView->SetBitmap(bitmap, name);
    else
        printf("No bitmap was extracted\n");
}
