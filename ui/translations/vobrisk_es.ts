<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>BurnOptions</name>
    <message>
        <source>Burn options</source>
        <translation>Opciones de grabación</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Tamaño personalizado</translation>
    </message>
    <message>
        <source>e.g. 4.3G or 4300M</source>
        <translation>ej. 4.3G, 4300M</translation>
    </message>
    <message>
        <source>Disc size</source>
        <translation>Tamaño del disco</translation>
    </message>
    <message>
        <source>fastest</source>
        <translation>la más rápida</translation>
    </message>
    <message>
        <source>Write speed</source>
        <translation>Velocidad de escritura</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>Copias</translation>
    </message>
    <message>
        <source>Verify the disc after writing</source>
        <translation>Verificar el disco tras la grabación</translation>
    </message>
    <message>
        <source>Simulate the write (the laser stays off)</source>
        <translation>Simular la grabación (el láser queda apagado)</translation>
    </message>
    <message>
        <source>Eject the disc at the end</source>
        <translation>Expulsar el disco al terminar</translation>
    </message>
    <message>
        <source>The custom size: %1</source>
        <translation>El tamaño personalizado: %1</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CAboutDialog</name>
    <message>
        <source>About Vobrisk</source>
        <translation>Acerca de Vobrisk</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Página web</translation>
    </message>
    <message>
        <source>Technical support</source>
        <translation>Soporte técnico</translation>
    </message>
    <message>
        <source>Vobrisk is free software: you may share and change it under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes with no warranty.</source>
        <translation>Vobrisk es software libre: puede redistribuirlo y modificarlo según la GNU General Public License, versión 3 o (a su elección) cualquier versión posterior (GPL-3.0-or-later). Se ofrece sin ninguna garantía.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CFolderDialogBase</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie and save to hard disk</source>
        <translation>Convertir los archivos de vídeo en una película DVD y guardarla en el disco duro</translation>
    </message>
    <message>
        <source>DVD movie output folder</source>
        <translation>Carpeta de salida de la película DVD</translation>
    </message>
    <message>
        <source>Select a output folder</source>
        <translation>Elegir una carpeta de salida</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>Grabar una película DVD del disco duro en un disco virgen</translation>
    </message>
    <message>
        <source>hard disk DVD movie folder</source>
        <translation>carpeta de la película DVD en el disco duro</translation>
    </message>
    <message>
        <source>Select a source DVD image folder</source>
        <translation>Elegir la carpeta de la película DVD</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CHelpViewer</name>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Contenido</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Atrás</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>A&amp;delante</translation>
    </message>
    <message>
        <source>Vobrisk Help</source>
        <translation>Ayuda de Vobrisk</translation>
    </message>
    <message>
        <source>Vobrisk Help - </source>
        <translation>Ayuda de Vobrisk - </translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMainDialog</name>
    <message>
        <source>Divx to DVD</source>
        <translation>Vídeo a DVD</translation>
    </message>
    <message>
        <source>Divx to HD</source>
        <translation>Vídeo a HD</translation>
    </message>
    <message>
        <source>HD to DVD</source>
        <translation>HD a DVD</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Use space</source>
        <translation>Espacio usado</translation>
    </message>
    <message>
        <source>TV mode</source>
        <translation>Norma</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>DVD recorder</source>
        <translation>Grabadora</translation>
    </message>
    <message>
        <source>Temporary folder</source>
        <translation>Carpeta temporal</translation>
    </message>
    <message>
        <source>DVD label</source>
        <translation>Nombre del DVD</translation>
    </message>
    <message>
        <source>Delete tmp files</source>
        <translation>Borrar archivos temporales</translation>
    </message>
    <message>
        <source>Burn the first subtitle into the picture</source>
        <translation>Incrustar el primer subtítulo en la imagen</translation>
    </message>
    <message>
        <source>DVD menu</source>
        <translation>Menú DVD</translation>
    </message>
    <message>
        <source>Play the selected divx file</source>
        <translation>Reproducir el archivo elegido</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Detener la reproducción</translation>
    </message>
    <message>
        <source>Video files (%1)</source>
        <translation>Archivos de vídeo (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Import divx files</source>
        <translation>Añadir archivos de vídeo</translation>
    </message>
    <message>
        <source>Tracks: being read…</source>
        <translation>Pistas: leyendo…</translation>
    </message>
    <message>
        <source>Tracks: not known (the file cannot be read)</source>
        <translation>Pistas: desconocidas (el archivo no se puede leer)</translation>
    </message>
    <message>
        <source> Number</source>
        <translation> Número</translation>
    </message>
    <message>
        <source>  File path</source>
        <translation>  Ruta del archivo</translation>
    </message>
    <message>
        <source>   Duration</source>
        <translation>   Duración</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Página web</translation>
    </message>
    <message>
        <source>Tip of the Day...</source>
        <translation>Consejo del día...</translation>
    </message>
    <message>
        <source>Add divx files to list</source>
        <translation>Añadir archivos de vídeo a la lista</translation>
    </message>
    <message>
        <source>Remove divx file from list</source>
        <translation>Quitar el archivo de vídeo de la lista</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Reproducir/Pausa</translation>
    </message>
    <message>
        <source>Tracks...</source>
        <translation>Pistas...</translation>
    </message>
    <message>
        <source>Track languages...</source>
        <translation>Idiomas de las pistas...</translation>
    </message>
    <message>
        <source>&amp;About Vobrisk...</source>
        <translation>&amp;Acerca de Vobrisk...</translation>
    </message>
    <message>
        <source>
(file not found)</source>
        <translation>
(archivo no encontrado)</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vista previa...</translation>
    </message>
    <message>
        <source>The settings could not be saved in %1; the changes made in this session are lost.</source>
        <translation>No se pudieron guardar los ajustes en %1; se pierden los cambios de esta sesión.</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
    <message>
        <source>Disc size, verify, write speed, simulation, eject and copies</source>
        <translation>Tamaño del disco, verificación, velocidad, simulación, expulsión y copias</translation>
    </message>
    <message>
        <source>Film 4 % faster</source>
        <translation>Película +4 %</translation>
    </message>
    <message>
        <source>Film speed on PAL discs: 4 % faster with the sound&apos;s pitch kept (subtitles and chapters follow); off keeps the film&apos;s length with a frame repeated each second</source>
        <translation>Velocidad de la película en discos PAL: 4 % más rápida conservando el tono del sonido (subtítulos y capítulos la siguen); desactivado conserva la duración repitiendo un fotograma por segundo</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie,and burn it to disc</source>
        <translation>Convertir los archivos de vídeo en una película DVD y grabarla en disco</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie,and save it to hard disk</source>
        <translation>Convertir los archivos de vídeo en una película DVD y guardarla en el disco duro</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>Grabar una película DVD del disco duro en un disco virgen</translation>
    </message>
    <message>
        <source>About,help,home page,tip of the day.</source>
        <translation>Acerca de, ayuda, página web, consejo del día.</translation>
    </message>
    <message>
        <source>Add divx files to the list</source>
        <translation>Añadir archivos de vídeo a la lista</translation>
    </message>
    <message>
        <source>Remove the selected divx file</source>
        <translation>Quitar el archivo de vídeo seleccionado</translation>
    </message>
    <message>
        <source>Move the selected divx file up</source>
        <translation>Subir el archivo de vídeo seleccionado</translation>
    </message>
    <message>
        <source>Move the selected divx file down</source>
        <translation>Bajar el archivo de vídeo seleccionado</translation>
    </message>
    <message>
        <source>Do you want to quit Vobrisk?</source>
        <translation>¿Desea salir de Vobrisk?</translation>
    </message>
    <message>
        <source>The menu as the disc shows it; its design, picture, music and motion are chosen there</source>
        <translation>El menú tal como lo muestra el disco; allí se eligen su diseño, imagen, música y movimiento</translation>
    </message>
    <message>
        <source>The title&apos;s name on the DVD menu</source>
        <translation>El nombre del título en el menú del DVD</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMenuPreviewDialog</name>
    <message>
        <source>DVD menu preview</source>
        <translation>Vista previa del menú DVD</translation>
    </message>
    <message>
        <source>Drawing the menu page...</source>
        <translation>Dibujando la página del menú...</translation>
    </message>
    <message>
        <source>Cannot draw the menu page: %1</source>
        <translation>No se puede dibujar la página del menú: %1</translation>
    </message>
    <message>
        <source>Cannot read a picture from %1; its button shows a plain panel.</source>
        <translation>No se puede leer una imagen de %1; su botón muestra un panel liso.</translation>
    </message>
    <message>
        <source>The menu&apos;s design</source>
        <translation>El diseño del menú</translation>
    </message>
    <message>
        <source>Picture...</source>
        <translation>Imagen...</translation>
    </message>
    <message>
        <source>Remove picture</source>
        <translation>Quitar la imagen</translation>
    </message>
    <message>
        <source>A picture of your own behind the menu, filling the screen in its own shape</source>
        <translation>Una imagen propia detrás del menú, que llena la pantalla con su propia forma</translation>
    </message>
    <message>
        <source>Pictures (*.jpg *.jpeg *.png *.bmp *.webp);;All files (*)</source>
        <translation>Imágenes (*.jpg *.jpeg *.png *.bmp *.webp);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Music...</source>
        <translation>Música...</translation>
    </message>
    <message>
        <source>Remove music</source>
        <translation>Quitar la música</translation>
    </message>
    <message>
        <source>Music the menu plays in a loop of 20 seconds</source>
        <translation>Música que el menú reproduce en un bucle de 20 segundos</translation>
    </message>
    <message>
        <source>Sound (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;All files (*)</source>
        <translation>Sonido (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Moving pictures</source>
        <translation>Imágenes en movimiento</translation>
    </message>
    <message>
        <source>The titles&apos; pictures move and the menu plays in a loop</source>
        <translation>Las imágenes de los títulos se mueven y el menú se repite en bucle</translation>
    </message>
    <message>
        <source>This button plays every title.</source>
        <translation>Este botón reproduce todos los títulos.</translation>
    </message>
    <message>
        <source>This button plays its title or chapter.</source>
        <translation>Este botón reproduce su título o capítulo.</translation>
    </message>
    <message>
        <source>Chapter every</source>
        <translation>Capítulo cada</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Where a file has no chapter marks of its own, a chapter every so many minutes</source>
        <translation>Donde un archivo no tiene marcas de capítulo propias, un capítulo cada tantos minutos</translation>
    </message>
    <message>
        <source>First play</source>
        <translation>Reproducir primero</translation>
    </message>
    <message>
        <source>The menu</source>
        <translation>El menú</translation>
    </message>
    <message>
        <source>The first title</source>
        <translation>El primer título</translation>
    </message>
    <message>
        <source>What the disc shows when it is put in the player</source>
        <translation>Lo que muestra el disco al ponerlo en el reproductor</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CRecorderBox</name>
    <message>
        <source>&amp;Refresh recorder list</source>
        <translation>&amp;Actualizar la lista de grabadoras</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CTipDialog</name>
    <message>
        <source>Tip of the Day</source>
        <translation>Consejo del día</translation>
    </message>
    <message>
        <source>&amp;Show Tips on StartUp</source>
        <translation>&amp;Mostrar consejos al iniciar</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>&amp;Siguiente consejo</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>Tips file does not exist in the prescribed directory</source>
        <translation>El archivo de consejos no está en la carpeta prevista</translation>
    </message>
    <message>
        <source>Trouble reading the tips file</source>
        <translation>Problema al leer el archivo de consejos</translation>
    </message>
    <message>
        <source>Did you know...</source>
        <translation>¿Sabía que...?</translation>
    </message>
    <message>
        <source>tips.txt</source>
        <translation>tips_es.txt</translation>
    </message>
</context>
<context>
    <name>DiscMeter</name>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>, too long for one disc</source>
        <translation>, demasiado largo para un disco</translation>
    </message>
    <message>
        <source>, needs a dual-layer disc</source>
        <translation>, necesita un disco de doble capa</translation>
    </message>
    <message>
        <source>, too long for the disc chosen</source>
        <translation>, demasiado largo para el disco elegido</translation>
    </message>
    <message>
        <source>, needs a larger disc</source>
        <translation>, necesita un disco mayor</translation>
    </message>
</context>
<context>
    <name>Hyperlink</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>El sistema operativo se ha quedado
sin memoria o recursos.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>No se encontró el archivo indicado.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>No se encontró la ruta indicada.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>El sistema operativo deniega
el acceso al archivo indicado.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>No había memoria suficiente para completar la operación.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>El archivo .EXE no es válido
(.EXE no Win32 o error en la imagen .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Se produjo una infracción de uso compartido. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>La asociación del nombre de archivo es
incompleta o no válida.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>La transacción DDE no pudo
completarse porque la solicitud caducó.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>La transacción DDE falló.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>La transacción DDE no pudo
completarse porque otras transacciones DDE
se estaban procesando.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>No hay ninguna aplicación asociada
con la extensión de archivo indicada.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>No se encontró la biblioteca dinámica indicada.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Se produjo un error desconocido (%1).</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>No se puede abrir el enlace:

</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Archivo de imagen de disco (ISO)</translation>
    </message>
    <message>
        <source>Disc image files (*.iso *.ISO)</source>
        <translation>Archivos de imagen de disco (*.iso *.ISO)</translation>
    </message>
</context>
<context>
    <name>Jobs</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Archivo de imagen (ISO)</translation>
    </message>
    <message>
        <source>Use space %d.%01d%%</source>
        <translation>Ocupado %d,%01d %%</translation>
    </message>
    <message>
        <source>Step 1 of %d, Convert divx files to vob files</source>
        <translation>Paso 1 de %d: convertir los archivos de vídeo</translation>
    </message>
    <message>
        <source>Step 2 of %d, Generate dvd movie</source>
        <translation>Paso 2 de %d: crear la película DVD</translation>
    </message>
    <message>
        <source>Step 3 of %d, Fixing dvd movie</source>
        <translation>Paso 3 de %d: terminar la película DVD</translation>
    </message>
    <message>
        <source>Step 4 of 4,Burning DVD...</source>
        <translation>Paso 4 de 4: grabando el DVD...</translation>
    </message>
    <message>
        <source>Burning DVD...</source>
        <translation>Grabando el DVD...</translation>
    </message>
    <message>
        <source>Blanking...</source>
        <translation>Borrando...</translation>
    </message>
    <message>
        <source>Burning...</source>
        <translation>Grabando...</translation>
    </message>
    <message>
        <source>Total time:%s;Elapsed time:%s;Finished %d.%01d%%</source>
        <translation>Tiempo total: %s; transcurrido: %s; terminado: %d,%01d %%</translation>
    </message>
    <message>
        <source>Generate dvd movie...%d%%</source>
        <translation>Creando la película DVD... %d %%</translation>
    </message>
    <message>
        <source>Fixing dvd movie...%d%%</source>
        <translation>Terminando la película DVD... %d %%</translation>
    </message>
    <message>
        <source>Writing data,finished %d%% </source>
        <translation>Escribiendo datos, %d %% terminado</translation>
    </message>
    <message>
        <source>Writing data,finished 100%</source>
        <translation>Datos escritos, 100 % terminado</translation>
    </message>
    <message>
        <source>Cancel processing...</source>
        <translation>Cancelando...</translation>
    </message>
    <message>
        <source>Mission accomplished! Total Time:%s</source>
        <translation>¡Terminado! Tiempo total: %s</translation>
    </message>
    <message>
        <source>No file in the list</source>
        <translation>No hay ningún archivo en la lista</translation>
    </message>
    <message>
        <source>No DVD recorder found!</source>
        <translation>¡No se encontró ninguna grabadora de DVD!</translation>
    </message>
    <message>
        <source>No item was selected!</source>
        <translation>¡No se eligió ningún elemento!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Do you really want to stop?</source>
        <translation>¿Seguro que quiere detenerlo?</translation>
    </message>
    <message>
        <source>Select a temporary folder</source>
        <translation>Elegir una carpeta temporal</translation>
    </message>
    <message>
        <source>Fail to convert %s</source>
        <translation>No se pudo convertir %s</translation>
    </message>
    <message>
        <source>Fail to generate dvd movie</source>
        <translation>No se pudo crear la película DVD</translation>
    </message>
    <message>
        <source>Fail to create tmp folder %s</source>
        <translation>No se pudo crear la carpeta temporal %s</translation>
    </message>
    <message>
        <source>Found vob or ifo files in %s path %s,delete all of them?</source>
        <translation>Hay archivos VOB o IFO en la carpeta %s %s. ¿Borrarlos todos?</translation>
    </message>
    <message>
        <source>The list holds at most %d files; %s was not added</source>
        <translation>La lista admite como máximo %d archivos; %s no se añadió</translation>
    </message>
    <message>
        <source>Cannot read %s: it has no duration or picture size and was not added</source>
        <translation>No se puede leer %s: sin duración ni tamaño de imagen, no se añadió</translation>
    </message>
    <message>
        <source>The DVD label is empty: type a name for the movie folder</source>
        <translation>El nombre del DVD está vacío: escriba un nombre para la carpeta de la película</translation>
    </message>
    <message>
        <source>No disc in the writer,please insert a blank disc to the writer,and then press &apos;OK&apos;</source>
        <translation>No hay disco en la grabadora. Inserte un disco virgen y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then press &apos;OK&apos;</source>
        <translation>La película DVD supera 4,7 GB. Inserte un disco de 8,5 GB y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>DVD source is too large to fit on one disc.</source>
        <translation>La película DVD no cabe en un disco.</translation>
    </message>
    <message>
        <source>The disc image %s was kept as it was</source>
        <translation>La imagen de disco %s se dejó como estaba</translation>
    </message>
    <message>
        <source>file %d of %d, time left %s</source>
        <translation>archivo %d de %d, quedan %s</translation>
    </message>
    <message>
        <source>file %d of %d</source>
        <translation>archivo %d de %d</translation>
    </message>
    <message>
        <source>time left %s</source>
        <translation>quedan %s</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Verifying...</source>
        <translation>Verificando...</translation>
    </message>
    <message>
        <source>Verifying DVD...</source>
        <translation>Verificando el DVD...</translation>
    </message>
    <message>
        <source>Verifying data,finished %lld%% </source>
        <translation>Verificando datos, %lld %% hecho</translation>
    </message>
    <message>
        <source>Verifying data,finished 100%</source>
        <translation>Datos verificados, 100 % hecho</translation>
    </message>
    <message>
        <source>copy %d of %d</source>
        <translation>copia %d de %d</translation>
    </message>
    <message>
        <source>buffer %d%%</source>
        <translation>búfer %d %%</translation>
    </message>
    <message>
        <source>DVD-5 (4.7 GB)</source>
        <translation>DVD-5 (4,7 GB)</translation>
    </message>
    <message>
        <source>DVD-9 (8.5 GB)</source>
        <translation>DVD-9 (8,5 GB)</translation>
    </message>
    <message>
        <source>mini DVD (1.4 GB)</source>
        <translation>mini DVD (1,4 GB)</translation>
    </message>
    <message>
        <source>custom (%.2f GB)</source>
        <translation>personalizado (%.2f GB)</translation>
    </message>
    <message>
        <source>a disc size is dvd5, dvd9, mini or a size such as 4.3G or 4300M, not %s</source>
        <translation>un tamaño de disco es dvd5, dvd9, mini o un tamaño como 4.3G o 4300M, no %s</translation>
    </message>
    <message>
        <source>a custom disc size lies between 10M and 8.5G, not %s</source>
        <translation>un tamaño personalizado está entre 10M y 8.5G, no %s</translation>
    </message>
    <message>
        <source>Another job is using the folder %s; wait until it ends, or choose another folder</source>
        <translation>Otra tarea está usando la carpeta %s; espere a que termine o elija otra carpeta</translation>
    </message>
    <message>
        <source>Cannot write in %s: %s</source>
        <translation>No se puede escribir en %s: %s</translation>
    </message>
    <message>
        <source>Cannot lock %s: it keeps being replaced</source>
        <translation>No se puede bloquear %s: se sustituye una y otra vez</translation>
    </message>
    <message>
        <source>Cannot lock %s: %s</source>
        <translation>No se puede bloquear %s: %s</translation>
    </message>
    <message>
        <source>A job that ended without cleaning up (process %d) left these in %s, %.1f MB in all:%s
Remove them?</source>
        <translation>Una tarea que terminó sin limpiar (proceso %d) dejó esto en %s, %.1f MB en total:%s
¿Eliminarlo?</translation>
    </message>
    <message>
        <source>The DVD movie was kept in %s; &quot;HD to DVD&quot; burns it again</source>
        <translation>La película DVD se conservó en %s; «HD a DVD» la vuelve a grabar</translation>
    </message>
    <message>
        <source>%s lies in %sVIDEO_TS, which this job writes; move it or choose another folder or label</source>
        <translation>%s está en %sVIDEO_TS, que esta tarea escribe; muévalo o elija otra carpeta u otro nombre</translation>
    </message>
    <message>
        <source>Fail to start the burning library: %s</source>
        <translation>No se pudo iniciar la biblioteca de grabación: %s</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s</source>
        <translation>No se puede escribir la imagen de disco: %s</translation>
    </message>
    <message>
        <source>Cannot write the disc image %s
%s</source>
        <translation>No se puede escribir la imagen de disco %s
%s</translation>
    </message>
    <message>
        <source>The file %s already exists. Replace it?</source>
        <translation>El archivo %s ya existe. ¿Reemplazarlo?</translation>
    </message>
    <message>
        <source>Disc is not empty or rewritable,please insert an empty disc or a rewitable disc,and then press &apos;OK&apos;</source>
        <translation>El disco no está vacío ni es regrabable. Introduzca un disco vacío o regrabable y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>Disc is not empty or rewritable,please insert a 8.5G empty or rewitable disc,and then press &apos;OK&apos;</source>
        <translation>El disco no está vacío ni es regrabable. Introduzca un disco de 8,5 GB vacío o regrabable y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>Copy %d of %d is written. Insert the next blank disc, and then press &apos;OK&apos;</source>
        <translation>La copia %d de %d está grabada. Introduzca el siguiente disco virgen y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>The %s in the recorder (volume &quot;%s&quot;) holds data. Erase it and write the movie?</source>
        <translation>El %s de la grabadora (volumen «%s») contiene datos. ¿Borrarlo y grabar la película?</translation>
    </message>
    <message>
        <source>The %s in the recorder holds data. Erase it and write the movie?</source>
        <translation>El %s de la grabadora contiene datos. ¿Borrarlo y grabar la película?</translation>
    </message>
    <message>
        <source>The written disc does not match the movie folder: %s</source>
        <translation>El disco grabado no coincide con la carpeta de la película: %s</translation>
    </message>
    <message>
        <source>Track-At-Once is unsupported!!!</source>
        <translation>¡Track-At-Once no es compatible!</translation>
    </message>
    <message>
        <source>DVD source is too large for the disc: it takes at least %llu sectors and a %s disc holds %llu; choose a larger disc.</source>
        <translation>La película DVD es demasiado grande para el disco: ocupa al menos %llu sectores y un disco %s tiene %llu; elija un disco mayor.</translation>
    </message>
    <message>
        <source>The list plays %s; even at the lowest video rate that is about %lld sectors, more than the %lld sectors of a dual-layer DVD; remove files from the list</source>
        <translation>La lista dura %s; incluso con la tasa de vídeo más baja son unos %lld sectores, más que los %lld sectores de un DVD de doble capa; quite archivos de la lista</translation>
    </message>
    <message>
        <source>The list plays %s; even at the lowest video rate that is about %lld sectors, more than the %lld sectors of the %s disc chosen; choose DVD-9 (8.5 GB) as the disc size or remove files from the list</source>
        <translation>La lista dura %s; incluso con la tasa de vídeo más baja son unos %lld sectores, más que los %lld sectores del disco %s elegido; elija DVD-9 (8,5 GB) como tamaño de disco o quite archivos de la lista</translation>
    </message>
    <message>
        <source>The list plays %s min, more than a single-layer disc holds at full quality. Make the movie for a DVD-9 (8.5 GB) dual-layer disc?
(No keeps the %s disc at a lower video rate.)</source>
        <translation>La lista dura %s min, más de lo que cabe en un disco de una capa con la calidad máxima. ¿Hacer la película para un disco de doble capa DVD-9 (8,5 GB)?
(No conserva el disco %s con una tasa de vídeo menor.)</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for this list: it needs about %lld MB for the converted files and the DVD movie, and %lld MB are free; free some space or choose another folder</source>
        <translation>El disco que contiene %s está demasiado lleno para esta lista: se necesitan unos %lld MB para los archivos convertidos y la película DVD, y hay %lld MB libres; libere espacio o elija otra carpeta</translation>
    </message>
    <message>
        <source>A disc with a menu holds 1 to %s titles, one per file; the list has %s files: remove some, or turn the DVD menu off</source>
        <translation>Un disco con menú contiene de 1 a %s títulos, uno por archivo; la lista tiene %s archivos: quite algunos o desactive el menú DVD</translation>
    </message>
    <message>
        <source>%s is no longer there; put it back or remove it from the list</source>
        <translation>%s ya no está; vuelva a ponerlo o quítelo de la lista</translation>
    </message>
    <message>
        <source>Cannot read the tracks of %s</source>
        <translation>No se pueden leer las pistas de %s</translation>
    </message>
    <message>
        <source>%s is not a file on this computer and was not added</source>
        <translation>%s no es un archivo de este equipo y no se añadió</translation>
    </message>
    <message>
        <source>%s holds no video file and was not added</source>
        <translation>%s no contiene ningún archivo de vídeo y no se añadió</translation>
    </message>
    <message>
        <source>%s left</source>
        <translation>quedan %s</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>%s comes out %.1f s long, but its header gives %.1f s (a damaged or partly downloaded file).
Use the shorter file anyway?</source>
        <translation>%s dura %.1f s, pero su cabecera indica %.1f s (un archivo dañado o descargado a medias).
¿Usar de todos modos el archivo más corto?</translation>
    </message>
    <message>
        <source>%s was not added: it is not a video file that can be read</source>
        <translation>%s no se añadió: no es un archivo de vídeo legible</translation>
    </message>
    <message>
        <source>%s was not added: it holds no video</source>
        <translation>%s no se añadió: no contiene vídeo</translation>
    </message>
    <message>
        <source>%s was not added: its video is in a form that cannot be decoded</source>
        <translation>%s no se añadió: su vídeo está en un formato que no se puede decodificar</translation>
    </message>
    <message>
        <source>The movie folder %s is longer than %zu characters; choose a shorter folder or label</source>
        <translation>La carpeta de la película %s tiene más de %zu caracteres; elija una carpeta o un nombre más corto</translation>
    </message>
    <message>
        <source>The path %s is longer than %zu characters; choose a shorter folder or rename the file</source>
        <translation>La ruta %s tiene más de %zu caracteres; elija una carpeta más corta o cambie el nombre del archivo</translation>
    </message>
    <message>
        <source>The path %s is longer than %zu characters; rename the file</source>
        <translation>La ruta %s tiene más de %zu caracteres; cambie el nombre del archivo</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for the disc image: it needs about %lld MB with the converted files and the DVD movie, and %lld MB are free; free some space or write the image elsewhere</source>
        <translation>El disco que contiene %s está demasiado lleno para la imagen de disco: se necesitan unos %lld MB con los archivos convertidos y la película DVD, y hay %lld MB libres; libere espacio o escriba la imagen en otro lugar</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for the disc image: it needs about %lld MB, and %lld MB are free; free some space or write the image elsewhere</source>
        <translation>El disco que contiene %s está demasiado lleno para la imagen de disco: se necesitan unos %lld MB, y hay %lld MB libres; libere espacio o escriba la imagen en otro lugar</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is a folder; name the file to write</source>
        <translation>No se puede escribir la imagen de disco: %s es una carpeta; indique el nombre del archivo</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is a device, pipe or socket, not a file; name a regular file to write</source>
        <translation>No se puede escribir la imagen de disco: %s es un dispositivo, una tubería o un socket, no un archivo; indique un archivo normal</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is the input %s; choose another output file</source>
        <translation>No se puede escribir la imagen de disco: %s es la entrada %s; elija otro archivo de salida</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s lies inside %s, which is read to make it; choose a file outside that folder</source>
        <translation>No se puede escribir la imagen de disco: %s está dentro de %s, que se lee para crearla; elija un archivo fuera de esa carpeta</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it names a folder that already exists; choose a name</source>
        <translation>El nombre de DVD «%s» no se puede usar: designa una carpeta que ya existe; elija un nombre</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: a label is one folder name and may not contain &apos;/&apos;</source>
        <translation>El nombre de DVD «%s» no se puede usar: un nombre es un solo nombre de carpeta y no puede contener «/»</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it contains a control character</source>
        <translation>El nombre de DVD «%s» no se puede usar: contiene un carácter de control</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it is longer than %s bytes</source>
        <translation>El nombre de DVD «%s» no se puede usar: tiene más de %s bytes</translation>
    </message>
    <message>
        <source>Could not find file %s</source>
        <translation>No se encontró el archivo %s</translation>
    </message>
    <message>
        <source>%s is a folder, not a file of the DVD movie</source>
        <translation>%s es una carpeta, no un archivo de la película DVD</translation>
    </message>
    <message>
        <source>%s is a named pipe, not a file of the DVD movie</source>
        <translation>%s es una tubería con nombre, no un archivo de la película DVD</translation>
    </message>
    <message>
        <source>%s is a device or special file, not a file of the DVD movie</source>
        <translation>%s es un dispositivo o un archivo especial, no un archivo de la película DVD</translation>
    </message>
    <message>
        <source>No cell of the movie starts where a dual-layer disc of %u sectors can change layers (sectors %llu to %llu); add or remove a file so that a chapter starts there</source>
        <translation>Ninguna celda de la película empieza donde un disco de doble capa de %u sectores puede cambiar de capa (sectores %llu a %llu); añada o quite un archivo para que allí empiece un capítulo</translation>
    </message>
    <message>
        <source>Writting failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Falló la grabación, excepción %ld, estado %ld, texto «%s»
</translation>
    </message>
    <message>
        <source>Blank disc failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Falló el borrado del disco, excepción %ld, estado %ld, texto «%s»
</translation>
    </message>
    <message>
        <source>Closing disc failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Falló el cierre del disco, excepción %ld, estado %ld, texto «%s»
</translation>
    </message>
</context>
<context>
    <name>Tracks</name>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
    <message>
        <source>Audio: </source>
        <translation>Audio: </translation>
    </message>
    <message>
        <source> · Subtitles: </source>
        <translation> · Subtítulos: </translation>
    </message>
    <message>
        <source>mono</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>estéreo</translation>
    </message>
    <message>
        <source>Audio %1: %2 (stream %3)</source>
        <translation>Audio %1: %2 (flujo %3)</translation>
    </message>
    <message>
        <source>Subtitle %1: %2</source>
        <translation>Subtítulo %1: %2</translation>
    </message>
    <message>
        <source>Subtitle %1: %2 %3 (stream %4)</source>
        <translation>Subtítulo %1: %2 %3 (flujo %4)</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>imágenes</translation>
    </message>
    <message>
        <source>text</source>
        <translation>texto</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, predeterminado</translation>
    </message>
    <message>
        <source>, forced</source>
        <translation>, forzado</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistas</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Subtítulos</translation>
    </message>
    <message>
        <source>The file gives no language: type its ISO 639 code, e.g. en or eng</source>
        <translation>El archivo no indica idioma: escriba su código ISO 639, p. ej. es o spa</translation>
    </message>
    <message>
        <source> language</source>
        <translation> idioma</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Keep at least one audio track: the disc needs its sound</source>
        <translation>Conserve al menos una pista de audio: el disco necesita sonido</translation>
    </message>
    <message>
        <source>Track languages</source>
        <translation>Idiomas de las pistas</translation>
    </message>
    <message>
        <source>every track, e.g. en,de</source>
        <translation>todas las pistas, p. ej. es,en</translation>
    </message>
    <message>
        <source>every track, e.g. fr, or none</source>
        <translation>todas las pistas, p. ej. fr, o none</translation>
    </message>
    <message>
        <source>&amp;Audio:</source>
        <translation>&amp;Audio:</translation>
    </message>
    <message>
        <source>&amp;Subtitles:</source>
        <translation>&amp;Subtítulos:</translation>
    </message>
    <message>
        <source>“%1” is not a list of languages such as fr,en, nor none</source>
        <translation>«%1» no es una lista de idiomas como fr,en, ni none</translation>
    </message>
</context>
</TS>
