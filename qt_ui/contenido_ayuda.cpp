#include "qt_ui/contenido_ayuda.h"

namespace contenido_ayuda {

const std::vector<Tarjeta> LINEAMIENTOS = {
    {"Mi recomendación honesta", "🥋",
     "Este programa lleva la cuenta: el reloj, los golpes que marcan los jueces y el marcador que ve el público. "
     "El reglamento, la autoridad del árbitro, las categorías y la seguridad de los competidores siguen siendo cosa "
     "de los organizadores. Úsalo para tener una cuenta clara y guardada de cada combate, no para decidir lo que le "
     "toca decidir a la mesa."},
    {"La red es del torneo, no del salón", "📶",
     "Las tablets y la computadora tienen que estar en la misma red WiFi; internet no hace falta. Las redes de "
     "invitados suelen aislar a cada aparato de los demás, y entonces las tablets no llegan a la computadora. Lleva "
     "un router propio o usa la red del personal, y haz la prueba el día anterior, no cinco minutos antes del primer "
     "combate."},
    {"Una tablet por rincón", "🔴",
     "Cada juez marca dónde golpeó el competidor de su rincón, y solo el de su rincón: el rincón queda fijado al dar "
     "de alta la tablet, así que desde ella no se puede marcar para el otro. Por eso ningún golpe se cuenta dos "
     "veces. Si pasas una tablet al otro rincón, dilo en voz alta para que los jueces y la mesa lo sepan."},
    {"Con el reloj parado no se puntúa", "⏱️",
     "No se anota nada antes de arrancar el asalto ni entre el «¡alto!» del árbitro y la orden de seguir. Esa regla "
     "la aplica la computadora y no la tablet, así que se cumple aunque una tablet tenga la página sin actualizar. "
     "Mientras el reloj está parado, la tablet apaga el dibujo y explica por qué. Un golpe que llega cuando su "
     "asalto ya terminó no se suma solo: la mesa lo ve en «Golpes que llegaron tarde» y lo cuenta en su asalto o lo "
     "descarta."},
    {"El reglamento se acuerda ANTES", "⚖️",
     "Lo que vale cada zona, las zonas prohibidas, las faltas permitidas y lo que vale una amonestación se fijan en "
     "«Zonas y puntos…» y en «Reglas y pantalla…». Acuérdalo con los jueces antes del primer combate. Un cambio "
     "posterior no reescribe los combates ya peleados, y dos combates con reglas distintas no se pueden comparar."},
    {"Da de alta a la gente antes, no durante", "📋",
     "Registra una sola vez a los competidores y a los jueces, y después elígelos de la lista. A quien llegue tarde "
     "se le puede escribir a mano, pero escribir los nombres en cada combate llena el historial y la tabla del "
     "torneo de varias formas de escribir el mismo nombre, y luego ya no se sabe quién es quién."},
    {"Guarda el combate antes del siguiente", "💾",
     "Al guardar, el combate queda archivado con sus golpes, sus faltas y quién anotó cada cosa, y el resultado pasa "
     "al cuadro del torneo. Empezar el siguiente sin guardar lo pierde: el programa pregunta antes, pero lee bien la "
     "pregunta. Mientras haya golpes sin archivar, la barra de abajo dice «sin guardar»."},
    {"Lo que el marcador no ve", "🩺",
     "Los nocauts, las lesiones, los abandonos, las descalificaciones y los que no se presentan los decide la mesa; "
     "por eso en el cuadro del torneo se puede poner un ganador a mano. El marcador tampoco resuelve un empate en "
     "eliminación: quien dirige la competencia decide quién sigue."},
};

const std::vector<Tarjeta> CONSEJOS = {
    {"Prueba la pantalla grande con el proyector encendido", "🖥️",
     "Conecta primero el proyector o el monitor y abre el marcador; después ve al fondo del salón y comprueba que "
     "se lee bien desde ahí. En «Reglas y pantalla…» puedes hacer que el marcador se abra solo en la segunda "
     "pantalla en cuanto la conectes."},
    {"Pon el nombre del juez al dar de alta su tablet", "\U0001F9D1\u200D\u2696\uFE0F",
     "El nombre que escribes en la computadora manda sobre el que envía la tablet. Así el historial dice qué juez "
     "está detrás de cada golpe, y si alguien reclama un golpe se puede saber quién lo marcó."},
    {"Si una tablet se cae, la mesa sigue anotando", "✍️",
     "Una tablet sin batería no detiene la competencia: la computadora sigue llevando el reloj y el combate, lo ya "
     "anotado no se pierde y la tablet del otro rincón sigue marcando. Cuando la cargues y vuelvas a abrir la "
     "página, sigue con el alta que tenía, sin registrarla de nuevo. En la lista de golpes, un golpe que no trae "
     "juez aparece como «mesa»."},
    {"El código QR sirve para UNA tablet", "📷",
     "Cada código se gasta al usarlo: para la siguiente tablet, pide otro. Si la cámara no logra leerlo, abre el "
     "navegador en la dirección que aparece debajo del código y escribe el código a mano."},
    {"Cambia los puntos sin reiniciar nada", "🎯",
     "«Zonas y puntos…» abre el mismo cuerpo que tocan los jueces. Al guardar, las tablets toman el cambio solas: "
     "no hay que cerrar la página ni volver a dar de alta a nadie."},
    {"El cuadro del torneo admite ganador a mano", "🏆",
     "A cualquier pelea del cuadro se le puede dar un ganador sin que se pelee. Así, quien no se presenta o "
     "abandona no deja el cuadro detenido y el torneo sigue su curso."},
    {"Por puntuación, para categorías chicas", "📊",
     "Con cuatro o cinco competidores, la eliminación directa manda a casa a muchos después de un solo combate. En "
     "un torneo por puntuación todos pelean contra todos: la victoria da 2 puntos, el empate 1, y la tabla decide."},
    {"El reloj se oye sin mirarlo", "🔔",
     "En los últimos diez segundos suena una campana y después un tic por segundo; al llegar a cero, tres "
     "campanadas. Al arrancar suenan tonos que suben y al parar, tonos que bajan. Todos los genera el propio "
     "programa, así que no puede faltar ningún sonido. Si la computadora no tiene salida de sonido, o un sonido no se "
     "pudo tocar, la línea de estado lo dice hasta que vuelva a sonar; «Probar el sonido», en «Acerca de…», lo "
     "comprueba."},
    {"F5 arranca y para el reloj desde cualquier lado", "⌨️",
     "Con F5 se arranca y se para el reloj aunque esté abierto «Tablets…», «Competidores» o cualquier otro diálogo, "
     "y aunque se esté escribiendo un nombre: ningún campo se queda con la tecla. Mientras haya un diálogo abierto, "
     "un reloj pequeño al lado muestra el tiempo que corre. Ctrl+- y Ctrl++ quitan y añaden un segundo; en el "
     "descanso, al descanso."},
    {"Revisa un combate terminado en el historial", "🗂️",
     "«Combates guardados» muestra los combates del día con sus golpes: dónde fue cada uno, cuánto valió y quién lo "
     "marcó. Sirve para resolver un reclamo con datos en la mano y para entregar los resultados."},
    {"El tema oscuro es el de fábrica por algo", "🌙",
     "El sistema se usa en un gimnasio, con luces en el techo y la pantalla grande detrás. Una ventana blanca "
     "deslumbra a quien tiene que mirar el tapiz. El tema claro está en «Reglas y pantalla…» para quien lo prefiera, "
     "y se aplica al volver a abrir el programa."},
};

const Nosotros NOSOTROS = {
    "Orvenda",
    "Creadores de software",
    {
        "Orvenda hace software para organizaciones, junto con agentes de inteligencia artificial. Este marcador es "
        "uno de una serie de sistemas pensados para servir desde la raíz a las organizaciones de hoy en América "
        "Latina: rápidos, confiables y fáciles de usar.",
        "Cada sistema se prueba, se corrige y se diseña con cuidado antes de llegar a tus manos. Este nació mirando "
        "una competencia de verdad: la mesa, los dos jueces con sus tablets y la pantalla frente al salón.",
    },
    "Nuestra misión",
    "Superarnos con cada sistema: cada versión y cada mejora es una oportunidad de hacerlo mejor que la anterior.",
    "Creemos que nuestro sistema es el mejor en lo que hace, y trabajamos cada día para que siga siéndolo.",
};

}  // namespace contenido_ayuda
